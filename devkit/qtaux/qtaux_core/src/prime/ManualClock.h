#pragma once

#include <QtGlobal>

// A clock for tests: while it lives, Clock::current() reads its time, and
// time moves only when the test says so. Destroying it puts the previous
// clock and its readings back.
//
// The readings themselves live for the whole process, not in this object:
// threads that outlive a test (socket workers, timers) may read the clock at
// any moment, even while the test's ManualClock is being destroyed, and must
// never reach a destroyed object. Every ManualClock alive at once shows the
// same time.
class ManualClock
{
public:
    explicit ManualClock(qint64 utcMillis = 1'700'000'000'000, qint64 monotonicMillis = 1'000'000);
    ~ManualClock();

    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    qint64 utcMillis() const;
    qint64 monotonicMillis() const;

    // Time passes: both readings move forward.
    void advance(qint64 millis);
    // The wall clock is set; the monotonic reading stays.
    void setUtcMillis(qint64 utcMillis);

private:
    bool m_wasInstalled;
    qint64 m_previousUtcMillis;
    qint64 m_previousMonotonicMillis;
};
