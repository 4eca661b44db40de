/*
 * A precise 1 ms timer calls onTurn on each loop turn; each call measures the time since the
 * previous one, keeps the longest, and fills a pending measureNextGap.
 */
#include "test_support/EventLoopGapMeter.h"

namespace test_support {

EventLoopGapMeter::EventLoopGapMeter()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { onTurn(); });
    m_elapsed.start();
    m_timer.start();
}

void EventLoopGapMeter::measureNextGap()
{
    m_isNextGapAwaited = true;
    m_nextGap = -1;
}

void EventLoopGapMeter::onTurn()
{
    const qint64 now = m_elapsed.nsecsElapsed();
    // Turns at 1.0 ms and 7.5 ms give a gap of 6.5 ms that ends at 7.5 ms. The first gap counts
    // from construction.
    const qint64 gap = now - m_last;
    if (m_isNextGapAwaited) {
        m_nextGap = gap;
        m_isNextGapAwaited = false;
    }
    if (gap > m_longestGap) {
        m_longestGap = gap;
        m_longestGapEnd = now;
    }
    m_last = now;
}

} // namespace test_support
