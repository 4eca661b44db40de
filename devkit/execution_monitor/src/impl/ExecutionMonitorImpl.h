#pragma once

#include <QString>

namespace execution_monitor_impl {

// The monitor of one thread; nested guarded calls share it. The platform part
// lives in the derived class.
class ExecutionMonitorImpl
{
public:
    virtual ~ExecutionMonitorImpl() = default;

    // Builds the crash text for a fault described by description, whose
    // machine context (a ucontext_t, or null for the calling point) starts
    // the call stack, hands it to the crash callback (or logs it) and ends the
    // process without unwinding.
    [[noreturn]] static void onUnhandledException(const QString &description, void *context);
};

} // namespace execution_monitor_impl
