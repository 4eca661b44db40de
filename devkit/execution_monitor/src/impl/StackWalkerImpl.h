#pragma once

#include "impl/StackFrame.h"

#include <QList>

namespace execution_monitor_impl {

class StackWalkerImpl
{
public:
    virtual ~StackWalkerImpl() = default;

    // Innermost frame first, without the first framesToSkip frames, after at
    // most maxFrames walk steps.
    virtual QList<StackFrame> walk(int framesToSkip, int maxFrames) const = 0;
    // The walked frames, one per line.
    QString stackText(int framesToSkip, int maxFrames) const;
};

} // namespace execution_monitor_impl
