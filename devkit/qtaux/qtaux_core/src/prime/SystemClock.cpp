/*
 * Wall time comes from QDateTime; monotonic milliseconds count from this object's construction.
 */
#include "prime/SystemClock.h"

#include <QDateTime>

SystemClock::SystemClock()
{
    m_monotonic.start();
}

qint64 SystemClock::utcMillis() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::monotonicMillis() const
{
    return m_monotonic.elapsed();
}
