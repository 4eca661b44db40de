#pragma once

#include <csignal>
#include <memory>

namespace execution_monitor_impl {

class ExecutionMonitorImpl;

// What a guarded thread needs when it faults: its current monitor, an
// alternate signal stack (without one a stack overflow could not even run the
// fault hook) and the bounds of its own stack. Made by the thread's first
// guarded call and destroyed, after the monitor, when the thread ends.
class ThreadCrashState
{
public:
    ThreadCrashState();
    ~ThreadCrashState();

    ThreadCrashState(const ThreadCrashState &) = delete;
    ThreadCrashState &operator=(const ThreadCrashState &) = delete;

    // Gives the calling thread its state and monitor unless it has them.
    static void ensureMonitorForCurrentThread();
    // The calling thread's state, or null; safe inside a signal handler.
    static ThreadCrashState *current();

    ExecutionMonitorImpl *currentMonitor() const { return m_currentMonitor; }
    void setCurrentMonitor(ExecutionMonitorImpl *monitor) { m_currentMonitor = monitor; }

    // False when the thread is already reporting a fault: a fault inside the
    // report must not start another one.
    bool beginFaultReport();
    // A fault address just below the thread's stack means it used the stack up.
    bool isStackOverflowAddress(const void *faultAddress) const;

private:
    void readStackBounds();

    ExecutionMonitorImpl *m_currentMonitor = nullptr;
    std::unique_ptr<char[]> m_alternateStack;
    stack_t m_previousAlternateStack {};
    bool m_isReportingFault = false;
    const char *m_stackLow = nullptr;
};

} // namespace execution_monitor_impl
