/*
 * Registers a monitor for the scope of its lifetime. Construction saves the thread state's current
 * monitor and installs this one; destruction puts the saved one back, so nested monitors must be
 * destroyed in reverse order of construction.
 */
#include "impl/ExecutionMonitorImplLinux.h"

#include "impl/ThreadCrashState.h"

namespace execution_monitor_impl {

ExecutionMonitorImplLinux::ExecutionMonitorImplLinux(ThreadCrashState *state)
    : m_state(state)
    , m_previousMonitor(state->currentMonitor())
{
    m_state->setCurrentMonitor(this);
}

ExecutionMonitorImplLinux::~ExecutionMonitorImplLinux()
{
    m_state->setCurrentMonitor(m_previousMonitor);
}

} // namespace execution_monitor_impl
