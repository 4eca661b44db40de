/*
 * Checks the deadline only when the single-shot timer fires. It then asks the callback for the
 * byte count and either re-arms the timer for the remaining time or emits expired.
 */
#include "ArrivalDeadline.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

ArrivalDeadline::ArrivalDeadline(qint64 graceMillis, QObject *parent)
    : QObject(parent)
    , m_graceMillis(graceMillis)
    , m_timer(new GreenTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &ArrivalDeadline::onTimeout);
}

void ArrivalDeadline::start(std::function<qint64()> bytesReceived)
{
    m_startMillis = Clock::current().monotonicMillis();
    m_bytesReceived = std::move(bytesReceived);
    m_timer->startWithInterval(m_graceMillis);
}

void ArrivalDeadline::stop()
{
    m_timer->stop();
    m_bytesReceived = nullptr;
}

bool ArrivalDeadline::isActive() const
{
    return m_timer->isActive();
}

// Bytes that came meanwhile move the deadline: the timer waits for the rest.
void ArrivalDeadline::onTimeout()
{
    // Example: with a grace of 5000 and 3072 bytes received, allowed is 5000 + 3000 = 8000. If
    // 5000 ms have elapsed, the timer restarts for 3000 ms.
    const qint64 allowed = m_graceMillis + m_bytesReceived() * millisPerKiB / 1024;
    const qint64 elapsed = Clock::current().monotonicMillis() - m_startMillis;
    if (elapsed < allowed) {
        m_timer->startWithInterval(allowed - elapsed);
        return;
    }
    // Cleared before emitting, so a slot that calls start again installs a new callback that stays
    // in place.
    m_bytesReceived = nullptr;
    emit expired();
}

#include "moc_ArrivalDeadline.cpp"
