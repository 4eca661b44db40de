/*
 * Runs a deliberate crash inside ExecutionMonitor::execute on a thread of its own, so the fault
 * takes the monitored crash path.
 */
#include "ExecutionMonitorCrashSimulatorWorkerThread.h"

#include "ExecutionMonitor.h"

ExecutionMonitorCrashSimulatorWorkerThread::ExecutionMonitorCrashSimulatorWorkerThread()
{
    // The crash text shows this object name as the thread name.
    setObjectName(QStringLiteral("ExecutionMonitorCrashSimulatorWorkerThread"));
}

void ExecutionMonitorCrashSimulatorWorkerThread::run()
{
    ExecutionMonitor::execute([] { ExecutionMonitor::simulateCrashInCurrentThread(); });
}

#include "moc_ExecutionMonitorCrashSimulatorWorkerThread.cpp"
