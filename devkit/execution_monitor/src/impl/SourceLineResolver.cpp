/*
 * Keeps one libdwfl session for the whole process, built on the first call to instance(). The
 * modules are reported only then, so code loaded later is not found. Debug information is looked
 * for with the standard search, which covers files beside the modules and the system debug
 * folders.
 */
#include "impl/SourceLineResolver.h"

#include <elfutils/libdwfl.h>
#include <unistd.h>

namespace execution_monitor_impl {

namespace {

char *debugInfoPath = nullptr;

// Modules of the live process, with their debug information found beside
// them or in the system's debug folders.
const Dwfl_Callbacks processCallbacks = {
    dwfl_linux_proc_find_elf,
    dwfl_standard_find_debuginfo,
    nullptr,
    &debugInfoPath,
};

} // namespace

SourceLineResolver &SourceLineResolver::instance()
{
    static SourceLineResolver resolver;
    return resolver;
}

SourceLineResolver::SourceLineResolver()
{
    m_dwfl = dwfl_begin(&processCallbacks);
    if (!m_dwfl)
        return;
    // Starts a new reporting round before listing this process's modules.
    dwfl_report_begin(m_dwfl);
    const bool reported = dwfl_linux_proc_report(m_dwfl, getpid()) == 0
        && dwfl_report_end(m_dwfl, nullptr, nullptr) == 0;
    // On failure the session is dropped and m_dwfl stays null, so every lookUp returns false.
    if (!reported) {
        dwfl_end(m_dwfl);
        m_dwfl = nullptr;
    }
}

SourceLineResolver::~SourceLineResolver()
{
    if (m_dwfl)
        dwfl_end(m_dwfl);
}

bool SourceLineResolver::lookUp(quint64 address, QString *fileName, qint32 *lineNumber)
{
    if (!m_dwfl)
        return false;
    // The module is found first, and the line entry is searched only within that module.
    Dwfl_Module *module = dwfl_addrmodule(m_dwfl, Dwarf_Addr(address));
    Dwfl_Line *line = module ? dwfl_module_getsrc(module, Dwarf_Addr(address)) : nullptr;
    int number = 0;
    const char *file = line ? dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)
                            : nullptr;
    // Only a missing file name counts as failure; a line number of 0 is still written out.
    if (!file)
        return false;
    *fileName = QString::fromUtf8(file);
    *lineNumber = qint32(number);
    return true;
}

} // namespace execution_monitor_impl
