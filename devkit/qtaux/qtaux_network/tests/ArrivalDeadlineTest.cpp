#include "ArrivalDeadline.h"

#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr qint64 kibibyte = 1024;

struct Arrival
{
    qint64 atMillis;
    qint64 bytes;
};

// Moves a manual clock tick by tick, hands the deadline each arrival at its
// time, and tells when it expired.
class ArrivalDeadlineTest : public ::testing::Test
{
protected:
    std::optional<qint64> expiryMillis(ArrivalDeadline &deadline,
                                       const std::vector<Arrival> &arrivals, qint64 untilMillis)
    {
        std::optional<qint64> expiredAt;
        qint64 now = 0;
        // Taken back at the end: a test that runs a deadline twice must not
        // have it report to the locals of the first run.
        const QMetaObject::Connection reporting = QObject::connect(
            &deadline, &ArrivalDeadline::expired, &deadline, [&] { expiredAt = now; });
        auto next = arrivals.cbegin();
        for (; now <= untilMillis && !expiredAt; now += GreenTimerContext::kTickMillis) {
            for (; next != arrivals.cend() && next->atMillis <= now; ++next)
                deadline.arrived(next->bytes);
            GreenTimerContext::instance()->onTick();
            m_clock.advance(GreenTimerContext::kTickMillis);
        }
        QObject::disconnect(reporting);
        return expiredAt;
    }

    ManualClock m_clock;
};

// Silence ends any wait at 30 s, however much came before; an announced
// length must be whole within 30 s plus a second per KiB, never past five
// minutes; a streamed body keeps pace with what it has sent.
TEST_F(ArrivalDeadlineTest, SilenceAndTheWholeBoundEndTheWait)
{
    const auto every = [](qint64 intervalMillis, qint64 untilMillis, qint64 bytes) {
        std::vector<Arrival> arrivals;
        for (qint64 at = 0; at <= untilMillis; at += intervalMillis)
            arrivals.push_back({at, bytes});
        return arrivals;
    };
    const struct
    {
        const char *name;
        qint64 announced; // -1: streamed
        std::vector<Arrival> arrivals;
        std::optional<qint64> expectedExpiry;
        bool isSilence;
    } rows[] {
        {"announced, nothing comes", 10 * kibibyte, {}, 30000, true},
        {"announced, a burst then silence", 8 * 1024 * kibibyte, {{0, 96 * kibibyte}}, 30000, true},
        {"announced, too slow yet never silent", 10 * kibibyte, every(20000, 200000, 1), 40000,
         false},
        {"announced, kept to the floor", 40 * kibibyte, every(1000, 40000, kibibyte), std::nullopt,
         false},
        {"announced, huge, capped at five minutes", 1024 * 1024 * kibibyte,
         every(20000, 400000, 64 * kibibyte), 300000, false},
        {"streamed, a burst then silence", -1, {{0, 96 * kibibyte}}, 30000, true},
        {"streamed, kept to the floor", -1, every(1000, 400000, kibibyte), std::nullopt, false},
        {"streamed, too slow yet never silent", -1, every(20000, 200000, kibibyte), 32000, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ArrivalDeadline deadline(ArrivalRules(), nullptr);
        if (row.announced < 0)
            deadline.startStreaming();
        else
            deadline.start(row.announced);
        // A peer kept to the floor is watched for as long as it sends.
        const qint64 until = row.expectedExpiry ? 400000 : row.arrivals.back().atMillis;
        const std::optional<qint64> expiry = expiryMillis(deadline, row.arrivals, until);
        ASSERT_EQ(expiry.has_value(), row.expectedExpiry.has_value());
        if (!expiry)
            continue;
        // Timers fire within half a tick of their time; a reschedule may add a tick.
        EXPECT_GE(*expiry, *row.expectedExpiry - GreenTimerContext::kTickMillis);
        EXPECT_LE(*expiry, *row.expectedExpiry + GreenTimerContext::kTickMillis);
        EXPECT_EQ(deadline.wasSilent(), row.isSilence);
        EXPECT_FALSE(deadline.isActive());
    }
}

TEST_F(ArrivalDeadlineTest, StoppedDeadlineNeverExpiresAndStartsAfresh)
{
    ArrivalDeadline deadline(ArrivalRules(), nullptr);
    deadline.start(kibibyte);
    deadline.stop();
    EXPECT_FALSE(expiryMillis(deadline, {}, 400000));

    // What came for an earlier frame buys the next one nothing.
    deadline.startStreaming();
    deadline.arrived(1024 * kibibyte);
    deadline.stop();
    deadline.startStreaming();
    const std::optional<qint64> expiry = expiryMillis(deadline, {}, 400000);
    ASSERT_TRUE(expiry);
    EXPECT_LE(*expiry, ArrivalRules().silenceMillis + GreenTimerContext::kTickMillis);
}

} // namespace
