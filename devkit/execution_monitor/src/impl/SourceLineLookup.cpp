/*
 * Wraps a libdwfl session over the modules loaded in this process. The constructor reports the
 * modules of this process id under the stack walker's lock. The lookups first resolve an address
 * to its module and then to a source line or a symbol name. If the session fails to start or to
 * report, it is dropped, and every lookup then returns empty results.
 */
#include "impl/SourceLineLookup.h"

#include "impl/StackWalkerLock.h"

#include <elfutils/libdwfl.h>

#include <unistd.h>

namespace execution_monitor_impl {

namespace {

// Separate debug files are not looked for: the standard search would also ask
// a debuginfod server when the environment names one.
int findNoSeparateDebugInfo(Dwfl_Module *, void **, const char *, Dwarf_Addr, const char *,
                            const char *, GElf_Word, char **)
{
    // Returning -1 reports that no separate debug file was found, so only the sections in the
    // module itself are used.
    return -1;
}

// The callbacks keep this variable's address as their search path; the variable itself stays null.
char *s_debugInfoPath = nullptr;

const Dwfl_Callbacks s_callbacks = {
    .find_elf = dwfl_linux_proc_find_elf,
    .find_debuginfo = findNoSeparateDebugInfo,
    .section_address = nullptr,
    .debuginfo_path = &s_debugInfoPath,
};

} // namespace

SourceLineLookup::SourceLineLookup()
{
    // The lock covers the setup as well, because every libdwfl call is serialised with the stack
    // walker.
    const QMutexLocker locker(&stackWalkerLock());
    m_session = dwfl_begin(&s_callbacks);
    if (!m_session)
        return;
    // If either reporting step fails, the session is unusable; ending it here and nulling
    // m_session makes the lookups return early.
    if (dwfl_linux_proc_report(m_session, getpid()) != 0
        || dwfl_report_end(m_session, nullptr, nullptr) != 0) {
        dwfl_end(m_session);
        m_session = nullptr;
    }
}

SourceLineLookup::~SourceLineLookup()
{
    const QMutexLocker locker(&stackWalkerLock());
    dwfl_end(m_session);
}

SourceLineLookup::Line SourceLineLookup::lineAt(quint64 address) const
{
    Line line;
    // Returns before taking the lock when there is no session.
    if (!m_session)
        return line;
    const QMutexLocker locker(&stackWalkerLock());
    Dwfl_Module *module = dwfl_addrmodule(m_session, address);
    Dwfl_Line *entry = module ? dwfl_module_getsrc(module, address) : nullptr;
    int lineNumber = 0;
    const char *fileName
        = entry ? dwfl_lineinfo(entry, nullptr, &lineNumber, nullptr, nullptr, nullptr) : nullptr;
    // A file name with a line number of 0 or less counts as not found, so the two fields are
    // filled together or not at all.
    if (fileName && lineNumber > 0) {
        line.fileName = QString::fromUtf8(fileName);
        line.lineNumber = lineNumber;
    }
    return line;
}

QByteArray SourceLineLookup::symbolAt(quint64 address) const
{
    if (!m_session)
        return {};
    const QMutexLocker locker(&stackWalkerLock());
    Dwfl_Module *module = dwfl_addrmodule(m_session, address);
    const char *name = module ? dwfl_module_addrname(module, address) : nullptr;
    // A null name, from a missing module or symbol, becomes an empty array.
    return name ? QByteArray(name) : QByteArray();
}

} // namespace execution_monitor_impl
