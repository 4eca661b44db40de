/*
 * Formats a frame as "module - symbol, line: N" and leaves out each part whose lookup failed.
 */
#include "impl/StackFrame.h"

namespace execution_monitor_impl {

QString StackFrame::toString() const
{
    QString text;
    if (!moduleName.isEmpty())
        text += moduleName + QStringLiteral(" - ");
    if (!symbolName.isEmpty()) {
        text += symbolName;
    } else {
        // Addresses below 2^32 are padded to 8 hex digits and larger ones to 16; for example,
        // 0x1234 prints as 0x00001234().
        const int digits = address < (quint64(1) << 32) ? 8 : 16;
        text += QStringLiteral("0x") + QString::number(address, 16).rightJustified(digits, '0')
            + QStringLiteral("()");
    }
    // The line suffix depends on whether the file name is known, not on the line number.
    if (!fileName.isEmpty())
        text += QStringLiteral(", line: ") + QString::number(lineNumber);
    return text;
}

} // namespace execution_monitor_impl
