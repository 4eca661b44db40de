#pragma once

#include <QString>
#include <QtGlobal>

struct Dwfl;

namespace execution_monitor_impl {

// Finds the source file and line of a code address from the DWARF debug
// information of the process's modules (elfutils' libdwfl). The modules are
// reported once, when the resolver is first used: call instance() before any
// fault, since reading /proc and the ELF files is no work for a fault handler.
// Not thread-safe: callers serialise the lookups.
class SourceLineResolver
{
public:
    static SourceLineResolver &instance();

    SourceLineResolver(const SourceLineResolver &) = delete;
    SourceLineResolver &operator=(const SourceLineResolver &) = delete;

    // False, leaving the outputs alone, when the address lies in no module
    // known at the first use or its module has no line information.
    bool lookUp(quint64 address, QString *fileName, qint32 *lineNumber);

private:
    SourceLineResolver();
    ~SourceLineResolver();

    Dwfl *m_dwfl = nullptr;
};

} // namespace execution_monitor_impl
