/*
 * Keeps one single-shot timer per transfer and rechecks it only when it fires. The end is derived
 * each time from the start, the last arrival and the bytes announced or received.
 */
#include "ArrivalDeadline.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <algorithm>

qint64 ArrivalRules::wholeWithinMillis(qint64 announcedBytes) const
{
    // With the default rules and 10240 bytes announced: 30000 + 10240 × 1000 / 1024 = 40000 ms,
    // below the 300000 cap.
    return std::min(graceMillis + announcedBytes * millisPerKiB / 1024, maxMillis);
}

ArrivalDeadline::ArrivalDeadline(const ArrivalRules &rules, QObject *parent)
    : QObject(parent)
    , m_rules(rules)
    , m_timer(new GreenTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &ArrivalDeadline::onTimeout);
}

void ArrivalDeadline::start(qint64 announcedBytes)
{
    // A negative count is clamped to 0, because -1 is kept to mark streaming.
    begin(std::max<qint64>(announcedBytes, 0));
}

void ArrivalDeadline::startStreaming()
{
    begin(-1);
}

void ArrivalDeadline::begin(qint64 announcedBytes)
{
    m_startMillis = Clock::current().monotonicMillis();
    m_lastArrivalMillis = m_startMillis;
    m_announcedBytes = announcedBytes;
    m_receivedBytes = 0;
    // The first interval is the earlier of the silence bound and the whole bound, counted from
    // now.
    m_timer->startWithInterval(endMillis() - m_startMillis);
}

void ArrivalDeadline::arrived(qint64 bytes)
{
    // Empty reads, and any bytes that come while the deadline is stopped, change nothing.
    if (bytes <= 0 || !m_timer->isActive())
        return;
    m_receivedBytes += bytes;
    m_lastArrivalMillis = Clock::current().monotonicMillis();
}

void ArrivalDeadline::stop()
{
    m_timer->stop();
}

bool ArrivalDeadline::isActive() const
{
    return m_timer->isActive();
}

qint64 ArrivalDeadline::endMillis() const
{
    const qint64 wholeEnd = m_announcedBytes >= 0
            ? m_startMillis + m_rules.wholeWithinMillis(m_announcedBytes)
            : m_startMillis + m_rules.graceMillis + m_receivedBytes * m_rules.millisPerKiB / 1024;
    // Whichever of the two bounds comes first is the end.
    return std::min(m_lastArrivalMillis + m_rules.silenceMillis, wholeEnd);
}

// Arrivals only stamp the time: the timer, once it runs out, waits for
// whatever they allow still.
void ArrivalDeadline::onTimeout()
{
    const qint64 now = Clock::current().monotonicMillis();
    const qint64 end = endMillis();
    if (now < end) {
        m_timer->startWithInterval(end - now);
        return;
    }
    // The expiry counts as silence only when the silence bound has itself been reached by now.
    m_wasSilent = m_lastArrivalMillis + m_rules.silenceMillis <= now;
    emit expired();
}

#include "moc_ArrivalDeadline.cpp"
