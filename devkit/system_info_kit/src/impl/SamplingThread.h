#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace system_info_kit_impl {

// A thread that takes a sample, publishes it and waits a second, until asked to
// stop. The wait and long samples notice the stop request, so the thread is
// never terminated: it could die holding a lock that others need.
class SamplingThread : public QThread
{
    Q_OBJECT

public:
    explicit SamplingThread(QObject *parent);
    // Every derived destructor calls stop() first: once it has run, the
    // thread must no longer call the derived overrides.

    // Starts the thread while a receiver listens, stops it when none does.
    void update();
    // Blocks until the thread has ended; returns at once when it is not running.
    void stop();

protected:
    virtual bool hasReceivers() const = 0;
    virtual void sampleAndPublish() = 0;
    // What the thread does once the last receiver has gone and it has stopped.
    virtual void onStoppedForLackOfReceivers() {}

private:
    void run() override;
    void waitForNextSample();

    QMutex m_mutex;
    QWaitCondition m_stopRequested;
};

} // namespace system_info_kit_impl
