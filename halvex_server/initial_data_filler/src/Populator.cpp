/*
 * Drives a subclass's step() either from a GreenTimer or by posting one zero-delay call per
 * event-loop turn, and stops both at finish().
 */
#include "Populator.h"

#include "prime/GreenTimer.h"

#include <QDebug>
#include <QTimer>

namespace initial_data_filler_impl {

Populator::Populator(TestDataFillerContext *context, Pacing pacing, qint64 intervalMillis,
                     QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_pacing(pacing)
    , m_intervalMillis(intervalMillis)
{
}

void Populator::startAndDeleteLaterWhenDone()
{
    if (m_isStarted) {
        qCritical() << "Already started";
        return;
    }
    m_isStarted = true;
    prepare();
    if (m_pacing == Pacing::EventLoopTurn) {
        // The first step runs at once; if it already called finish(), scheduleNextTurn() posts
        // nothing.
        step();
        scheduleNextTurn();
        return;
    }
    m_timer = new GreenTimer(this);
    connect(m_timer, &GreenTimer::timeout, this, [this] {
        if (!m_isFinished)
            step();
    });
    m_timer->setInterval(m_intervalMillis);
    m_timer->start();
}

void Populator::scheduleNextTurn()
{
    if (m_isFinished)
        return;
    // With this as the context object, a call still queued when the populator is deleted is
    // dropped.
    QTimer::singleShot(0, this, [this] {
        step();
        scheduleNextTurn();
    });
}

void Populator::finish()
{
    if (m_isFinished)
        return;
    m_isFinished = true;
    if (m_timer)
        m_timer->stop();
    // done() goes out before deleteLater(), so receivers can still use the populator during the
    // signal.
    emit done();
    deleteLater();
}

} // namespace initial_data_filler_impl

#include "moc_Populator.cpp"
