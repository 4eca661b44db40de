#pragma once

#include "impl/ExecutionMonitorImpl.h"

namespace execution_monitor_impl {

class ThreadCrashState;

// Registers itself as its thread's current monitor and puts the previous one
// back when destroyed.
class ExecutionMonitorImplLinux : public ExecutionMonitorImpl
{
public:
    explicit ExecutionMonitorImplLinux(ThreadCrashState *state);
    ~ExecutionMonitorImplLinux() override;

    ExecutionMonitorImplLinux(const ExecutionMonitorImplLinux &) = delete;
    ExecutionMonitorImplLinux &operator=(const ExecutionMonitorImplLinux &) = delete;

private:
    ThreadCrashState *m_state;
    ExecutionMonitorImpl *m_previousMonitor;
};

} // namespace execution_monitor_impl
