/*
 * Checks the ping bookkeeping: a history capped at 64 entries, the cut of the newest times, the
 * score derived from a history, and the text forms of the ping and server-health records. The
 * score cases fix the arithmetic. Latency is the mean, truncated toward zero. Jitter is the mean
 * absolute gap between neighbouring entries, saturated at the 16-bit maximum.
 */
#include "measurements/HalvexServerHealth.h"
#include "measurements/PingHistory.h"
#include "measurements/PingSamples.h"
#include "measurements/PingTimes.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using namespace persistent_data_entities;

using test_support::LogCapturingTest;

QList<qint16> ascendingHistory(int length)
{
    QList<qint16> history;
    for (int i = 1; i <= length; ++i)
        history.append(qint16(i));
    return history;
}

TEST(PingHistoryTest, KeepsTheNewest64TimesInOrder)
{
    QList<qint16> history;
    // The 65 appends pass the cap by one, so the oldest entry (1) is dropped and the list runs
    // 2..65.
    for (int i = 1; i <= 65; ++i)
        appendPingTime(history, qint16(i));
    ASSERT_EQ(history.size(), 64);
    EXPECT_EQ(history.first(), 2);
    EXPECT_EQ(history.last(), 65);

    PingSamples samples;
    // PingSamples must keep to the same cap: after 200 appends it holds 137..200, the last 64 of
    // 1..200.
    for (int i = 1; i <= 200; ++i)
        samples.append(qint16(i));
    EXPECT_EQ(samples.samples(), lastPingTimes(ascendingHistory(200), 64));
}

TEST(PingHistoryTest, LastTimesCutsFromTheEnd)
{
    const QList<qint16> history = ascendingHistory(10);
    EXPECT_EQ(lastPingTimes(history, 3), QList<qint16>({8, 9, 10}));
    // A count above the size returns the whole list rather than failing; zero and negative counts
    // give an empty list.
    EXPECT_EQ(lastPingTimes(history, 20), history);
    EXPECT_TRUE(lastPingTimes(history, 0).isEmpty());
    EXPECT_TRUE(lastPingTimes(history, -1).isEmpty());
}

TEST(PingHistoryTest, ScoreIsTheTruncatedMeanAndMeanDistance)
{
    struct Case
    {
        QList<qint16> history;
        qint16 latency;
        qint16 jitter;
    };
    // Worked cases: {10, 20, 40} sums to 70, and 70 / 3 truncates to 23; its gaps 10 and 20
    // average to 15. {-7, -8} averages -7.5, which truncates toward zero to -7. An empty or
    // one-entry history has no gaps, so its jitter is 0.
    const QList<Case> cases = {
        {{}, 0, 0},
        {{7}, 7, 0},
        {{10, 20, 40}, 23, 15},
        {{-10, 10}, 0, 20},
        {{-7, -8}, -7, 1},
        // The mean distance does not fit 16 bits: saturated, never negative.
        {{32767, -32768, 32767}, 10922, 32767},
    };
    for (const Case &c : cases) {
        const PingScore score = pingScoreOf(c.history);
        EXPECT_EQ(score.latencyInMillis(), c.latency);
        EXPECT_EQ(score.jitterInMillis(), c.jitter);
    }
}

TEST(PingHistoryTest, TextForms)
{
    PingTimes times;
    EXPECT_EQ(times.toString(), "PingTimes[]");
    times.insert(12, {5, 6});
    times.insert(3, {});
    times.insert(12, {7});
    // Entries print in ascending key order, and of the two entries under key 12 the later insert
    // prints first.
    EXPECT_EQ(times.toString(), "PingTimes[3={}, 12={7}, 12={5, 6}]");
    EXPECT_EQ(PingScore(40, 3).toString(), "PingScore[m_latencyInMillis=40, m_jitterInMillis=3]");
}

TEST(HalvexServerHealthTest, TextForm)
{
    EXPECT_EQ(HalvexServerHealth().toString(), "HalvexServerHealth[Null]");
    // Each of the fifteen fields prints under its member name, in constructor order; a
    // default-built value prints only Null.
    const HalvexServerHealth health(1, 2, 3, 4, 5, 6, 7, 8, 12.5, 0.25, 100, 9, 10, 11, 12);
    EXPECT_EQ(health.toString(),
              "HalvexServerHealth[m_serverUptimeInMillis=1, m_samplingTimestampInMillis=2, "
              "m_totalDiskSpaceInBytes=3, m_diskSpaceUsedByDatabaseInBytes=4, "
              "m_diskSpaceUsedByAttachmentsInBytes=5, m_totalRamInBytes=6, m_freeRamInBytes=7, "
              "m_ramUsedByCurrentProcessInBytes=8, m_totalCpuUsageInPercents=12.5, "
              "m_cpuUsageByCurrentProcessInPercents=0.25, m_cpuUsageByMainThreadInPercents=100, "
              "m_tcpDataInputInBytesPerSecond=9, m_tcpDataOutputInBytesPerSecond=10, "
              "m_udpDataInputInBytesPerSecond=11, m_udpDataOutputInBytesPerSecond=12]");
}

} // namespace
