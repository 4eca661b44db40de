#include "prime/GreenTimer.h"

#include "prime/GreenTimerContext.h"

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
    if (GreenTimerContext *context = GreenTimerContext::existingInstance())
        context->stop(this);
}

bool GreenTimer::isActive() const
{
    const GreenTimerContext *context = GreenTimerContext::existingInstance();
    return context && context->contains(this);
}

void GreenTimer::onContextTimeout()
{
    if (!m_isSingleShot)
        start();
    emit timeout();
}

#include "moc_GreenTimer.cpp"
