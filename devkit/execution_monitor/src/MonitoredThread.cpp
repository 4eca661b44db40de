/*
 * Runs QThread's default event loop inside ExecutionMonitor::execute, so the thread's faults and
 * escaping exceptions are monitored.
 */
#include "MonitoredThread.h"

#include "ExecutionMonitor.h"

MonitoredThread::MonitoredThread(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("MonitoredThread"));
}

void MonitoredThread::run()
{
    ExecutionMonitor::execute([this] { QThread::run(); });
}

#include "moc_MonitoredThread.cpp"
