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

    // "module - symbol in file, line: N"; an address without symbol prints as
    // 0x<8 or 16 hex digits>(). The file is the path the line tables hold.
    QString toString() const;
};

} // namespace execution_monitor_impl
