#include "prime/GreenTimer.h"
#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"

#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>

namespace {

// Steps a manual clock and drives the thread's tick by hand; the real 50 ms
// QTimer never runs because no event loop does.
class GreenTimerTest : public ::testing::Test
{
protected:
    void tickAfter(qint64 millis)
    {
        m_clock.advance(millis);
        GreenTimerContext::instance()->onTick();
    }

    // Each timer records its name in m_fired when it fires.
    GreenTimer *makeTimer(const QString &name, qint64 interval, bool singleShot = true)
    {
        auto *timer = new GreenTimer(&m_owner);
        timer->setInterval(interval);
        timer->setSingleShot(singleShot);
        QObject::connect(timer, &GreenTimer::timeout, &m_owner,
                         [this, name] { m_fired.append(name); });
        return timer;
    }

    ManualClock m_clock;
    QObject m_owner;
    QStringList m_fired;
};

TEST_F(GreenTimerTest, ZeroIntervalFiresAtTheNextTickNotInsideStart)
{
    GreenTimer *zero = makeTimer("zero", 0);
    zero->start();
    EXPECT_TRUE(m_fired.isEmpty()) << "never inside start";
    tickAfter(0);
    EXPECT_EQ(m_fired, QStringList {"zero"});
}

TEST_F(GreenTimerTest, DeadlineIsIntervalLessHalfATick)
{
    GreenTimer *timer = makeTimer("t", 100);
    timer->start();
    tickAfter(75); // deadline reached exactly: waits
    EXPECT_TRUE(m_fired.isEmpty());
    tickAfter(1);
    EXPECT_EQ(m_fired, QStringList {"t"});
    EXPECT_FALSE(timer->isActive());

    GreenTimer *negative = makeTimer("negative", -500);
    negative->start();
    EXPECT_TRUE(negative->isActive());
    tickAfter(0);
    EXPECT_EQ(m_fired, (QStringList {"t", "negative"}));
}

TEST_F(GreenTimerTest, ExtremeIntervalsDoNotWrapAround)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    makeTimer("never", max)->start();
    makeTimer("almost never", max - 10)->start();
    makeTimer("overdue", min)->start();
    makeTimer("long overdue", min + 10)->start();
    tickAfter(1000);
    EXPECT_EQ(m_fired, (QStringList {"overdue", "long overdue"}));
}

TEST_F(GreenTimerTest, OrderIsByDeadlineThenMostRecentlyArmed)
{
    makeTimer("late", 200)->start();
    makeTimer("first", 100)->start();
    makeTimer("second", 100)->start();
    makeTimer("third", 100)->start();
    tickAfter(300);
    EXPECT_EQ(m_fired, (QStringList {"third", "second", "first", "late"}));
}

TEST_F(GreenTimerTest, RestartReplacesTheDeadline)
{
    GreenTimer *timer = makeTimer("t", 100);
    timer->start();
    m_clock.advance(60);
    timer->start();
    tickAfter(40);
    EXPECT_TRUE(m_fired.isEmpty());
    tickAfter(1000);
    EXPECT_EQ(m_fired, QStringList {"t"}) << "two starts, one firing";
}

TEST_F(GreenTimerTest, HandlersMayStopOrRestartTheirTimer)
{
    GreenTimer *repeating = makeTimer("repeating", 100, false);
    GreenTimer *singleShot = makeTimer("single", 100, true);
    QList<bool> activeInHandler;
    int singleShotRuns = 0;
    QObject::connect(repeating, &GreenTimer::timeout, &m_owner, [&] {
        activeInHandler.append(repeating->isActive());
        repeating->stop();
    });
    QObject::connect(singleShot, &GreenTimer::timeout, &m_owner, [&] {
        activeInHandler.append(singleShot->isActive());
        if (++singleShotRuns == 1)
            singleShot->start();
    });
    repeating->start();
    singleShot->start();

    tickAfter(100);
    EXPECT_EQ(activeInHandler, (QList<bool> {false, true}));
    tickAfter(100);
    tickAfter(100);
    EXPECT_EQ(m_fired, (QStringList {"single", "repeating", "single"}));
    EXPECT_FALSE(repeating->isActive());
}

TEST_F(GreenTimerTest, RepeatingTimerKeepsFiringAndPicksUpANewInterval)
{
    GreenTimer *timer = makeTimer("t", 100, false);
    timer->start();
    timer->setInterval(1000); // the current deadline stays
    tickAfter(100);
    EXPECT_EQ(m_fired.size(), 1);
    tickAfter(500);
    EXPECT_EQ(m_fired.size(), 1);
    tickAfter(500);
    EXPECT_EQ(m_fired.size(), 2);
    EXPECT_TRUE(timer->isActive());
}

TEST_F(GreenTimerTest, DestroyedTimerNeverFiresEvenWhenAlreadyDue)
{
    GreenTimer *destroyedEarly = makeTimer("early", 100);
    destroyedEarly->start();
    delete destroyedEarly;

    GreenTimer *victim = makeTimer("victim", 100);
    GreenTimer *killer = makeTimer("killer", 100);
    QObject::connect(killer, &GreenTimer::timeout, &m_owner, [victim] { delete victim; });
    victim->start();
    killer->start(); // armed last, so it runs first in the tick
    tickAfter(200);
    EXPECT_EQ(m_fired, QStringList {"killer"});
}

TEST_F(GreenTimerTest, SettingTheWallClockNeitherFiresNorStallsTimers)
{
    GreenTimer *timer = makeTimer("t", 100);
    timer->start();
    m_clock.setUtcMillis(m_clock.utcMillis() + 3'600'000);
    GreenTimerContext::instance()->onTick();
    EXPECT_TRUE(m_fired.isEmpty());
    m_clock.setUtcMillis(0);
    tickAfter(100);
    EXPECT_EQ(m_fired, QStringList {"t"});
}

TEST_F(GreenTimerTest, EveryThreadGetsItsOwnContext)
{
    constexpr int kThreadCount = 8;
    std::atomic<int> firedCount {0};
    QList<GreenTimerContext *> contexts(kThreadCount);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < kThreadCount; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            GreenTimer timer;
            QObject::connect(&timer, &GreenTimer::timeout, [&] { ++firedCount; });
            timer.startWithInterval(-100);
            contexts[i] = GreenTimerContext::instance();
            contexts[i]->onTick();
        }));
    }
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        thread->wait();
    EXPECT_EQ(firedCount, kThreadCount);
    EXPECT_FALSE(contexts.contains(GreenTimerContext::instance()));
}

// The server moves sockets, and the timers they own, to worker threads
// between events. The timer here has no parent, so that it can move; the
// worker runs only once the test starts it.
class GreenTimerMoveTest : public GreenTimerTest
{
protected:
    void TearDown() override
    {
        m_worker.start();
        QMetaObject::invokeMethod(
            m_timer, [timer = m_timer] { delete timer; }, Qt::BlockingQueuedConnection);
        m_worker.quit();
        m_worker.wait();
    }

    QThread m_worker;
    GreenTimer *m_timer = new GreenTimer;
};

// The old thread must forget the timer, which is destroyed on the new one,
// and the new thread keep its deadline rather than count one anew.
TEST_F(GreenTimerMoveTest, ArmedTimerFiresOnItsNewThreadOnlyAtItsOldDeadline)
{
    std::atomic<QThread *> firedOn {nullptr};
    QObject::connect(m_timer, &GreenTimer::timeout, m_timer,
                     [&firedOn] { firedOn = QThread::currentThread(); });
    m_timer->setSingleShot(true);
    m_timer->startWithInterval(100);
    m_timer->moveToThread(&m_worker);
    EXPECT_FALSE(GreenTimerContext::instance()->contains(m_timer));

    // Past its deadline, and the clock stays: an interval counted anew on
    // the worker would never end.
    tickAfter(1000);
    EXPECT_EQ(firedOn.load(), nullptr);
    m_worker.start();
    ASSERT_TRUE(test_support::waitUntil([&firedOn] { return firedOn.load() != nullptr; }));
    EXPECT_EQ(firedOn.load(), &m_worker);
}

// Calls queued to it before the move run on the new thread before it is
// armed there; one of them that stops it leaves it stopped.
TEST_F(GreenTimerMoveTest, TimerStoppedOnItsNewThreadBeforeBeingArmedThereStaysStopped)
{
    m_timer->startWithInterval(100);
    QMetaObject::invokeMethod(
        m_timer, [timer = m_timer] { timer->stop(); }, Qt::QueuedConnection);
    m_timer->moveToThread(&m_worker);
    m_worker.start();
    bool isActive = true;
    QMetaObject::invokeMethod(
        m_timer, [this, &isActive] { isActive = m_timer->isActive(); },
        Qt::BlockingQueuedConnection);
    EXPECT_FALSE(isActive);
}

} // namespace
