/*
 * Joins the frames from the subclass's walk with newlines, innermost frame first, each formatted
 * by StackFrame::toString.
 */
#include "impl/StackWalkerImpl.h"

#include <QStringList>

namespace execution_monitor_impl {

QString StackWalkerImpl::stackText(int framesToSkip, int maxFrames) const
{
    QStringList lines;
    for (const StackFrame &frame : walk(framesToSkip, maxFrames))
        lines.append(frame.toString());
    return lines.join(QLatin1Char('\n'));
}

} // namespace execution_monitor_impl
