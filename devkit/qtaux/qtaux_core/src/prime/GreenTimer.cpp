#include "prime/GreenTimer.h"

#include "prime/GreenTimerContext.h"

#include <QEvent>

#include <utility>

GreenTimer::GreenTimer(QObject *parent)
    : QObject(parent)
{
}

GreenTimer::~GreenTimer()
{
    if (GreenTimerContext *context = GreenTimerContext::existingInstance())
        context->remove(this);
}

void GreenTimer::start()
{
    m_movedDeadline.reset();
    GreenTimerContext::instance()->start(this, m_interval);
}

void GreenTimer::startWithInterval(qint64 millis)
{
    m_interval = millis;
    start();
}

// A thread without a context has no armed timer: none is made just to answer.
void GreenTimer::stop()
{
    m_movedDeadline.reset();
    if (GreenTimerContext *context = GreenTimerContext::existingInstance())
        context->stop(this);
}

bool GreenTimer::isActive() const
{
    const GreenTimerContext *context = GreenTimerContext::existingInstance();
    return m_movedDeadline || (context && context->contains(this));
}

// Qt tells of a move on the old thread, just before it: the old thread's
// context must not keep a timer that is destroyed on another thread.
bool GreenTimer::event(QEvent *event)
{
    if (event->type() == QEvent::ThreadChange)
        leaveThread();
    return QObject::event(event);
}

void GreenTimer::onContextTimeout()
{
    if (!m_isSingleShot)
        start();
    emit timeout();
}

// The queued call moves with the timer and runs on its new thread. A timer
// that moves on before that has nothing in this thread's context, and its
// call still pending goes along.
void GreenTimer::leaveThread()
{
    GreenTimerContext *context = GreenTimerContext::existingInstance();
    const std::optional<qint64> deadline = context ? context->take(this) : std::nullopt;
    if (!deadline)
        return;
    m_movedDeadline = deadline;
    QMetaObject::invokeMethod(this, &GreenTimer::armAfterMove, Qt::QueuedConnection);
}

// Stopped or armed anew on its new thread meanwhile, it keeps what it was given there.
void GreenTimer::armAfterMove()
{
    if (const std::optional<qint64> deadline = std::exchange(m_movedDeadline, std::nullopt))
        GreenTimerContext::instance()->startUntil(this, *deadline);
}

#include "moc_GreenTimer.cpp"
