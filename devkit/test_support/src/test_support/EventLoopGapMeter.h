#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace test_support {

// The stretches of the calling thread without a turn of its event loop,
// from a timer that asks for one every millisecond, from construction on.
// Times are in nanoseconds since construction.
class EventLoopGapMeter
{
public:
    EventLoopGapMeter();

    qint64 elapsedNanos() const { return m_elapsed.nsecsElapsed(); }
    qint64 longestGapNanos() const { return m_longestGap; }
    // When the longest stretch ended.
    qint64 longestGapEndNanos() const { return m_longestGapEnd; }
    // Measures the stretch that the next turn ends: the one under way now.
    void measureNextGap();
    // -1 until that turn comes.
    qint64 nextGapNanos() const { return m_nextGap; }

private:
    void onTurn();

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    qint64 m_last = 0;
    qint64 m_longestGap = 0;
    qint64 m_longestGapEnd = 0;
    bool m_isNextGapAwaited = false;
    qint64 m_nextGap = -1;
};

} // namespace test_support
