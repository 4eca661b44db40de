#include "prime/EventLoopFreezeLogger.h"
#include "prime/ManualClock.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QThread>

namespace {

class FreezeLoggerTest : public test_support::LogCapturingTest
{
protected:
    ManualClock m_clock;
};

TEST_F(FreezeLoggerTest, WarnsOnlyWhenATickComesMoreThanAnIntervalLate)
{
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    EventLoopFreezeLogger logger;
    for (qint64 gap : {100, 150, 200, 201, 250}) {
        m_clock.advance(gap);
        logger.onService();
    }
    const auto warnings = logs().linesOfType(QtWarningMsg);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0].text, QStringLiteral("Freeze for 101 millis in \"MainThread\""));
    EXPECT_EQ(warnings[1].text, QStringLiteral("Freeze for 150 millis in \"MainThread\""));
}

TEST_F(FreezeLoggerTest, SettingTheWallClockIsNoFreeze)
{
    EventLoopFreezeLogger logger;
    m_clock.setUtcMillis(m_clock.utcMillis() + 60'000);
    m_clock.advance(100);
    logger.onService();
    EXPECT_TRUE(logs().linesOfType(QtWarningMsg).isEmpty());
}

} // namespace
