#pragma once

#include <QString>
#include <QtGlobal>

namespace execution_monitor_impl {

// One walked frame; the lookups that fail leave their fields empty.
struct StackFrame
{
    quint64 address = 0;
    QString symbolName;
    QString moduleName;
    QString fileName;
    qint32 lineNumber = 0;

    // "module - symbol, line: N"; an address without symbol prints as
    // 0x<8 or 16 hex digits>().
    QString toString() const;
};

} // namespace execution_monitor_impl
