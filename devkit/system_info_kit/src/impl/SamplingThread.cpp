/*
 * Runs the sample, publish and wait loop and starts or stops it by receiver count. stop and
 * waitForNextSample share m_mutex, so a stop request cannot slip between the loop's check and its
 * timed wait.
 */
#include "impl/SamplingThread.h"

#include "ExecutionMonitor.h"

#include <QDebug>

namespace system_info_kit_impl {

namespace {

constexpr int SampleIntervalMs = 1000;
constexpr int StopWaitMs = 2000;

} // namespace

SamplingThread::SamplingThread(QObject *parent)
    : QThread(parent)
{
}

void SamplingThread::update()
{
    if (hasReceivers()) {
        if (!isRunning())
            start(QThread::LowestPriority);
    } else if (isRunning()) {
        // Stop first, so the callback, which may delete the worker, runs only after the thread has
        // ended.
        stop();
        onStoppedForLackOfReceivers();
    }
}

void SamplingThread::stop()
{
    if (!isRunning())
        return;
    {
        QMutexLocker locker(&m_mutex);
        requestInterruption();
        // Under the mutex: the sampling thread either sees the request in waitForNextSample or is
        // already waiting and gets this wake; otherwise the stop could cost a full interval.
        m_stopRequested.wakeAll();
    }
    // After 2000 ms this logs and keeps waiting without limit rather than terminating the thread.
    if (wait(StopWaitMs))
        return;
    qCritical() << "Sampling thread does not end within" << StopWaitMs << "ms; waiting for it.";
    wait();
}

void SamplingThread::run()
{
    ExecutionMonitor::execute([this] {
        while (!isInterruptionRequested()) {
            // A sample comes before the first wait, so receivers get one as soon as the thread
            // starts.
            sampleAndPublish();
            waitForNextSample();
        }
    });
}

void SamplingThread::waitForNextSample()
{
    QMutexLocker locker(&m_mutex);
    if (!isInterruptionRequested())
        m_stopRequested.wait(&m_mutex, SampleIntervalMs);
}

} // namespace system_info_kit_impl

#include "moc_SamplingThread.cpp"
