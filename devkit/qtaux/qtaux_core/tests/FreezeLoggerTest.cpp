/*
 * Tests that EventLoopFreezeLogger writes a Qt warning only when the gap between two onService
 * calls runs more than one interval late. Time moves only when a test advances the fixture's
 * ManualClock. The warning names the current thread and the excess milliseconds.
 */
#include "prime/EventLoopFreezeLogger.h"
#include "prime/ManualClock.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCoreApplication>
#include <QThread>

namespace {

class FreezeLoggerTest : public test_support::LogCapturingTest
{
protected:
    ManualClock m_clock;
};

TEST_F(FreezeLoggerTest, WarnsOnlyWhenATickComesMoreThanAnIntervalLate)
{
    // The thread name appears quoted in each warning.
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    EventLoopFreezeLogger logger;
    // With an interval of 100, the gaps are 0, 50, 100, 101 and 150 late. Only the last two exceed
    // the interval, and each warning reports the gap less 100.
    for (qint64 gap : {100, 150, 200, 201, 250}) {
        m_clock.advance(gap);
        logger.onService();
    }
    const auto warnings = logs().linesOfType(QtWarningMsg);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0].text, QStringLiteral("Freeze for 101 millis in \"MainThread\""));
    EXPECT_EQ(warnings[1].text, QStringLiteral("Freeze for 150 millis in \"MainThread\""));
}

// A program makes the logger early and then works for a while (opens and
// checks its files, makes a key) before its event loop runs: no loop was
// blocked meanwhile.
TEST_F(FreezeLoggerTest, TheTimeBeforeTheEventLoopRunsIsNoFreeze)
{
    EventLoopFreezeLogger logger;
    // After the event loop first runs, here through processEvents, the 1856 ms before it are not
    // counted. The next 100 ms gap is on time, and the 350 ms gap is reported as 250.
    m_clock.advance(1856);
    QCoreApplication::processEvents();
    m_clock.advance(100);
    logger.onService();
    m_clock.advance(350);
    logger.onService();
    const auto warnings = logs().linesOfType(QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].text.startsWith(QStringLiteral("Freeze for 250 millis in")));
}

TEST_F(FreezeLoggerTest, SettingTheWallClockIsNoFreeze)
{
    EventLoopFreezeLogger logger;
    // A 60-second jump of the wall clock is followed by an on-time 100 ms gap and produces no
    // warning, so the gap is not measured from utcMillis.
    m_clock.setUtcMillis(m_clock.utcMillis() + 60'000);
    m_clock.advance(100);
    logger.onService();
    EXPECT_TRUE(logs().linesOfType(QtWarningMsg).isEmpty());
}

} // namespace
