#pragma once

#include <QString>

namespace execution_monitor_impl {

// The end of every guarded thread's fault: the crash report and the exit.
class ExecutionMonitorImpl
{
public:
    ExecutionMonitorImpl() = delete;

    // Builds the crash text for a fault described by description, whose
    // machine context (a ucontext_t, or null for the calling point) starts
    // the call stack, hands it to the crash callback (or logs it) and ends the
    // process without unwinding.
    [[noreturn]] static void onUnhandledException(const QString &description, void *context);
};

} // namespace execution_monitor_impl
