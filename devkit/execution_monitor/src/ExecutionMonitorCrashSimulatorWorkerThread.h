#pragma once

#include <QThread>

// Crashes inside a guarded call on a thread of its own, to try the crash
// reporting of a running server.
class ExecutionMonitorCrashSimulatorWorkerThread : public QThread
{
    Q_OBJECT

public:
    ExecutionMonitorCrashSimulatorWorkerThread();

protected:
    void run() override;
};
