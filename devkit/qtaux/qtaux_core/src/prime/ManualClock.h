#pragma once

#include "prime/Clock.h"

#include <atomic>

// A clock for tests: while it lives it is the clock in force, and time moves
// only when the test says so. Destroying it puts the previous clock back.
class ManualClock : public Clock
{
public:
    explicit ManualClock(qint64 utcMillis = 1'700'000'000'000, qint64 monotonicMillis = 1'000'000);
    ~ManualClock() override;

    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    qint64 utcMillis() const override { return m_utcMillis.load(); }
    qint64 monotonicMillis() const override { return m_monotonicMillis.load(); }

    // Time passes: both readings move forward.
    void advance(qint64 millis);
    // The wall clock is set; the monotonic reading stays.
    void setUtcMillis(qint64 utcMillis);

private:
    std::atomic<qint64> m_utcMillis;
    std::atomic<qint64> m_monotonicMillis;
    const Clock *m_previous;
};
