#include "prime/Clock.h"
#include "prime/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A nested clock shows its own time while it lives and gives the outer
// clock's time back when it goes; the last one gives the system clock back.
TEST(ManualClockTest, NestedClocksRestoreWhatWasInForce)
{
    const Clock *system = &Clock::current();
    {
        ManualClock outer(5'000, 100);
        {
            ManualClock inner(9'000, 700);
            inner.advance(1);
            EXPECT_EQ(Clock::current().utcMillis(), 9'001);
            EXPECT_EQ(Clock::current().monotonicMillis(), 701);
        }
        EXPECT_EQ(Clock::current().utcMillis(), 5'000);
        EXPECT_EQ(Clock::current().monotonicMillis(), 100);
        outer.setUtcMillis(6'000);
        EXPECT_EQ(Clock::current().utcMillis(), 6'000);
        EXPECT_EQ(outer.monotonicMillis(), 100);
    }
    EXPECT_EQ(&Clock::current(), system);
}

// Threads that outlive a test keep the clock they were handed: reading it
// after the test's ManualClock is gone must reach a living object (the old
// clock pointed into the test's stack frame).
TEST(ManualClockTest, AClockHandedOutOutlivesTheManualClock)
{
    const Clock *handedOut = nullptr;
    {
        ManualClock clock(5'000, 100);
        handedOut = &Clock::current();
    }
    EXPECT_GE(handedOut->monotonicMillis(), 0);
}

// Readers on another thread while tests install and remove clocks: under
// ThreadSanitizer this is where a clock's lifetime would show as a race.
TEST(ManualClockTest, ReadersOnAnotherThreadWhileClocksComeAndGo)
{
    std::atomic<bool> stop {false};
    std::atomic<qint64> reads {0};
    std::thread reader([&] {
        while (!stop) {
            Clock::current().monotonicMillis();
            ++reads;
        }
    });
    // Clocks keep coming and going until the reader has read among them:
    // a thread starts late under a sanitizer, after a fixed number of rounds.
    for (int i = 0; i < 2'000 || reads < 1'000; ++i) {
        ManualClock clock(i, i);
        clock.advance(1);
    }
    stop = true;
    reader.join();
}

} // namespace
