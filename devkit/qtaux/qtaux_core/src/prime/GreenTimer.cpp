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

void GreenTimer::stop()
{
    GreenTimerContext::instance()->stop(this);
}

bool GreenTimer::isActive() const
{
    return GreenTimerContext::instance()->contains(this);
}

void GreenTimer::onContextTimeout()
{
    if (!m_isSingleShot)
        start();
    emit timeout();
}
