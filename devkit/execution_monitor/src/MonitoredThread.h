#pragma once

#include <QThread>

// A thread whose event loop runs inside ExecutionMonitor::execute, so every
// object moved to it is guarded.
class MonitoredThread : public QThread
{
    Q_OBJECT

public:
    explicit MonitoredThread(QObject *parent = nullptr);

protected:
    void run() override;
};
