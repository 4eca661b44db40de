#include "impl/BoundHitLog.h"

#include "prime/ManualClock.h"

#include "test_support/LogCapturingTest.h"

#include <QHostAddress>

namespace {

using tcp_connection_impl::BoundHitLog;
using tcp_connection_impl::ClosingBound;

using BoundHitLogTest = test_support::LogCapturingTest;

// A client that trips a bound on connection after connection gets a few
// lines a minute, each with the count so far; the next minute says how
// many closings were left out. Each bound keeps its own count and lines.
TEST_F(BoundHitLogTest, EachBoundCountsItsClosingsInAFewLinesAMinute)
{
    // The log lives as long as the process: each run of this test starts
    // later than any clock before it, in a window of its own.
    static qint64 runs = 0;
    ManualClock clock(1'700'000'000'000, (qint64(1) << 50) + ++runs * 10 * BoundHitLog::windowMillis);
    const QHostAddress peer(QStringLiteral("192.0.2.7"));
    const QString why = QStringLiteral("The client took none of 10 bytes waiting for it for 60000 ms.");
    for (int i = 0; i < BoundHitLog::linesPerWindow + 3; ++i)
        BoundHitLog::closed(ClosingBound::WriteStall, why, peer);
    BoundHitLog::closed(ClosingBound::FrameSilence, QStringLiteral("Nothing more came."), peer);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, why + " The connection from 192.0.2.7 is closed ("),
              BoundHitLog::linesPerWindow);
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "Nothing more came. The connection from 192.0.2.7"),
              1);

    clock.advance(BoundHitLog::windowMillis);
    logs().clear();
    BoundHitLog::closed(ClosingBound::WriteStall, why, peer);
    ASSERT_EQ(logs().lines().size(), 2) << qPrintable(logs().dump());
    EXPECT_EQ(logs().lines()[0].text, "3 connections closed by the write stall were not logged.");
    EXPECT_TRUE(logs().lines()[1].text.endsWith(" by the write stall since the start)."));
    EXPECT_EQ(criticalCount(), 0);
}

} // namespace
