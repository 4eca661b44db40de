#include "prime/ManualClock.h"

ManualClock::ManualClock(qint64 utcMillis, qint64 monotonicMillis)
    : m_utcMillis(utcMillis)
    , m_monotonicMillis(monotonicMillis)
    , m_previous(install(this))
{
}

ManualClock::~ManualClock()
{
    install(m_previous);
}

void ManualClock::advance(qint64 millis)
{
    m_utcMillis += millis;
    m_monotonicMillis += millis;
}

void ManualClock::setUtcMillis(qint64 utcMillis)
{
    m_utcMillis = utcMillis;
}
