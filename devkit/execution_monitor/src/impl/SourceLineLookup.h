#pragma once

#include <QString>
#include <QtGlobal>

struct Dwfl;

namespace execution_monitor_impl {

// Source files, lines and symbols of code addresses of this process, read
// from the line tables and symbol tables of the loaded modules (libdw of
// elfutils). Only what the modules carry themselves is used: no separate
// debug files, no debuginfod, so a lookup never leaves the machine nor
// waits on the network. Made per stack walk, after the addresses are
// recorded, so that modules loaded since the last walk count too. Every call
// into the library holds the stack walker's lock.
class SourceLineLookup
{
public:
    SourceLineLookup();
    ~SourceLineLookup();

    SourceLineLookup(const SourceLineLookup &) = delete;
    SourceLineLookup &operator=(const SourceLineLookup &) = delete;

    struct Line
    {
        QString fileName; // empty when not found
        qint32 lineNumber = 0; // 0 when not found
    };
    // The line of the instruction at address; empty when the module has no
    // line table for it.
    Line lineAt(quint64 address) const;
    // The mangled name of the function symbol that holds address, or empty;
    // finds the local symbols that the dynamic linker does not know.
    QByteArray symbolAt(quint64 address) const;

private:
    Dwfl *m_session = nullptr;
};

} // namespace execution_monitor_impl
