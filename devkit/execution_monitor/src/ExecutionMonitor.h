#pragma once

#include <QString>

#include <functional>

// Runs thread bodies under crash monitoring. Inside a guarded call an escaping
// exception is logged and the call returns 1; a fault (bad memory access,
// division by zero, stack overflow, abort) becomes a crash report handed to
// the crash callback, after which the process ends at once.
class ExecutionMonitor
{
public:
    using CrashReportCallback = std::function<void(const QString &crashText)>;

    ExecutionMonitor() = delete;

    // 0 when the body returned, 1 when an exception escaped it.
    static int execute(const std::function<void()> &body);
    // Set once by main before other threads exist; without one the crash text
    // is only logged.
    static void setCrashReportCallback(const CrashReportCallback &callback);

    // For a condition the program must not go on from (a damaged database
    // file): the description becomes a crash report with the calling
    // thread's stack, as a fault's does, and the process ends at once with
    // the same status, without unwinding or exit handlers.
    [[noreturn]] static void endProcessOnFatalError(const QString &description);

    [[noreturn]] static void simulateCrashInCurrentThread();
    static void simulateCrashInNewThread();
};
