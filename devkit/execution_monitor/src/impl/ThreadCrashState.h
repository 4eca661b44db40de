#pragma once

#include <csignal>
#include <memory>

namespace execution_monitor_impl {

// What a guarded thread needs when it faults: an alternate signal stack
// (without one a stack overflow could not even run the fault hook) and the
// bounds of its own stack. Made by the thread's first guarded call and
// destroyed when the thread ends; a thread without one is not guarded.
class ThreadCrashState
{
public:
    ThreadCrashState();
    ~ThreadCrashState();

    ThreadCrashState(const ThreadCrashState &) = delete;
    ThreadCrashState &operator=(const ThreadCrashState &) = delete;

    // Gives the calling thread its state unless it has one.
    static void ensureForCurrentThread();
    // The calling thread's state, or null for an unguarded thread; safe
    // inside a signal handler.
    static ThreadCrashState *current();

    // False when the thread is already reporting a fault: a fault inside the
    // report must not start another one.
    bool beginFaultReport();
    // A fault address just below the thread's stack means it used the stack up.
    bool isStackOverflowAddress(const void *faultAddress) const;

private:
    void readStackBounds();

    std::unique_ptr<char[]> m_alternateStack;
    stack_t m_previousAlternateStack {};
    bool m_isReportingFault = false;
    const char *m_stackLow = nullptr;
};

} // namespace execution_monitor_impl
