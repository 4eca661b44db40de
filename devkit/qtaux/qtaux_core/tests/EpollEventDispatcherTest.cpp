/*
 * Tests an epoll-based Qt event dispatcher by running each scenario on a fresh QThread whose
 * dispatcher is created with a test clock, then driving passes by hand. A stepped clock moves
 * timer deadlines exactly, and a Unix socket pair gives readiness that the test controls from the
 * peer end. Timer cases check firing, rearming, remaining time, and handlers that kill, delete or
 * start timers mid-pass. Notifier cases check level-triggered readiness, enabling, deletion inside
 * handlers and nested loops. The last cases check cross-thread wake-ups, interrupt(), and the
 * warning for a descriptor epoll refuses.
 */
#include "event_dispatcher/EpollEventDispatcher.h"

#include "prime/Clock.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QSemaphore>
#include <QSocketNotifier>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Monotonic time that moves only when the test steps it.
class SteppedDispatcherClock : public Clock
{
public:
    // Wall time stays at zero. Only monotonicMillis moves, and only through advance(), so a pass
    // sees exactly the time the test has stepped to.
    qint64 utcMillis() const override { return 0; }
    qint64 monotonicMillis() const override { return m_now; }
    void advance(qint64 millis) { m_now += millis; }

private:
    qint64 m_now = 1'000'000;
};

// A connected pair of non-blocking Unix stream sockets: the test watches the
// near end and plays the peer on the far end.
class WatchedSocketPair
{
public:
    // Non-blocking, so drain() ends once the buffer is empty and peerSends() never blocks.
    WatchedSocketPair() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds); }
    ~WatchedSocketPair()
    {
        close(m_fds[0]);
        // Goes through closePeer() so that a peer a test already closed is not closed a second
        // time.
        closePeer();
    }

    int near() const { return m_fds[0]; }
    // One byte written at the far end makes the near end readable until it is drained.
    void peerSends() { EXPECT_EQ(write(m_fds[1], "x", 1), 1); }
    void closePeer()
    {
        if (m_fds[1] >= 0)
            close(m_fds[1]);
        // -1 marks the far end closed, which makes later calls do nothing.
        m_fds[1] = -1;
    }
    void drain()
    {
        char buffer[64];
        // Reads until read() returns 0 after a hang-up, or -1 once the non-blocking socket is
        // empty. This clears read readiness, so level-triggered read notifiers go quiet.
        while (read(m_fds[0], buffer, sizeof buffer) > 0) {
        }
    }

private:
    int m_fds[2] = {-1, -1};
};

// Logs the name of each timer that fires, then runs the test's reaction.
class NamedTimerLog : public QObject
{
public:
    explicit NamedTimerLog(QStringList *log) : m_log(log) {}

    int start(const QString &name, int interval)
    {
        // The returned id keys the name, so timerEvent can log which timer fired.
        const int id = startTimer(interval, Qt::PreciseTimer);
        m_names.insert(id, name);
        return id;
    }

    // Called after the name is appended, so a reaction already sees the current firing in the log.
    std::function<void(const QString &name)> onFired;

protected:
    void timerEvent(QTimerEvent *event) override
    {
        // An id with no recorded name logs as an empty string.
        const QString name = m_names.value(event->timerId());
        m_log->append(name);
        if (onFired)
            onFired(name);
    }

private:
    QStringList *m_log;
    QHash<int, QString> m_names;
};

class EpollEventDispatcherTest : public test_support::LogCapturingTest
{
protected:
    // Runs body on a new thread whose event dispatcher is an
    // EpollEventDispatcher reading clock, and waits for it to end.
    void runOnDispatcherThread(const std::function<void(EpollEventDispatcher *)> &body,
                               const Clock *clock)
    {
        // The dispatcher has to be installed before the thread starts. QThread takes ownership of
        // it, so each call gets a fresh dispatcher.
        EpollEventDispatcher *dispatcher = EpollEventDispatcher::create(clock);
        ASSERT_NE(dispatcher, nullptr);
        // The body may capture the caller's locals by reference because wait() below returns only
        // after the thread has finished.
        std::unique_ptr<QThread> thread(QThread::create([&] { body(dispatcher); }));
        thread->setEventDispatcher(dispatcher);
        thread->start();
        thread->wait();
    }

    void runOnDispatcherThread(const std::function<void(EpollEventDispatcher *)> &body)
    {
        // The default is the fixture's stepped clock, which is shared by every case and never
        // reset. Timers start relative to its current value, so earlier cases leave no trace in
        // later ones.
        runOnDispatcherThread(body, &m_clock);
    }

    SteppedDispatcherClock m_clock;
};

// One pass without waiting.
void passOnce(EpollEventDispatcher *dispatcher)
{
    // Without WaitForMoreEvents the pass handles what is due at the clock's current value and
    // returns instead of blocking.
    dispatcher->processEvents(QEventLoop::AllEvents);
}

TEST_F(EpollEventDispatcherTest, TimersFireOnceTheClockReachesTheirDeadline)
{
    struct Step
    {
        qint64 advance;
        int firedSoFar;
    };
    struct Case
    {
        const char *name;
        int interval;
        bool singleShot;
        QList<Step> steps;
    };
    // Each step advances the clock, then runs one pass, and firedSoFar is cumulative. Repeating:
    // +100 reaches 100 (1), +99 sits at 199 (1), +1 reaches 200 (2), +100 reaches 300 (3). Seen
    // late: first seen at 350, it fires once and its next deadline becomes 350+100 = 450, so 449
    // still gives 1 and 450 gives 2. Zero interval fires on every pass with no advance at all.
    const Case cases[] = {
        {"single-shot", 100, true, {{99, 0}, {1, 1}, {500, 1}}},
        {"repeating", 100, false, {{100, 1}, {0, 1}, {99, 1}, {1, 2}, {100, 3}}},
        // Due at 100, seen at 350: the ticks at 200 and 300 are skipped.
        {"repeating, seen late", 100, false, {{350, 1}, {0, 1}, {99, 1}, {1, 2}}},
        {"zero interval, every pass", 0, false, {{0, 1}, {0, 2}, {0, 3}}},
    };
    // All three timer types share the same expectations: even coarse timers must fire exactly when
    // the stepped clock reaches their deadline.
    for (const Qt::TimerType type : {Qt::PreciseTimer, Qt::CoarseTimer, Qt::VeryCoarseTimer}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", timer type " << type);
            runOnDispatcherThread([&](EpollEventDispatcher *dispatcher) {
                int fired = 0;
                // Created on the dispatcher thread, so the timer registers with that thread's
                // dispatcher.
                QTimer timer;
                timer.setTimerType(type);
                timer.setSingleShot(c.singleShot);
                QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
                timer.start(c.interval);
                for (const Step &step : c.steps) {
                    m_clock.advance(step.advance);
                    passOnce(dispatcher);
                    EXPECT_EQ(fired, step.firedSoFar) << "after " << step.advance;
                }
            });
        }
    }
}

TEST_F(EpollEventDispatcherTest, RemainingTimeCountsDownToTheNextDeadline)
{
    runOnDispatcherThread([&](EpollEventDispatcher *dispatcher) {
        QTimer timer;
        timer.start(250);
        const int id = timer.timerId();
        // Remaining time is read from the stepped clock: started at t, the timer is due at t+250.
        EXPECT_EQ(timer.remainingTime(), 250);
        m_clock.advance(100);
        EXPECT_EQ(timer.remainingTime(), 150);
        m_clock.advance(200);
        EXPECT_EQ(timer.remainingTime(), 0) << "overdue is due, never negative";
        passOnce(dispatcher);
        // The pass fires it and rearms from the missed deadline: 250+250 = 500, which leaves 200
        // at 300. In the seen-late case above, deadline plus interval was already past, and the
        // rearm counted from the current time instead.
        EXPECT_EQ(timer.remainingTime(), 200) << "rearmed from its deadline at 250";
        EXPECT_EQ(dispatcher->registeredTimers(&timer).size(), 1);

        timer.stop();
        // Once stopped, the old id is unknown to the dispatcher, which reports -1.
        EXPECT_EQ(dispatcher->remainingTime(id), -1);
        EXPECT_TRUE(dispatcher->registeredTimers(&timer).isEmpty());
    });
}

TEST_F(EpollEventDispatcherTest, TimersChangedInsideAHandlerTakeEffectSafely)
{
    // "a" and "b" are due in the same pass, "a" first; a's first event reacts.
    struct Scene
    {
        NamedTimerLog &first;
        // Held as a reference to the unique_ptr so that a reaction can destroy the second object.
        std::unique_ptr<NamedTimerLog> &second;
        int aId;
        int bId;
        SteppedDispatcherClock &clock;
    };
    struct Case
    {
        const char *name;
        std::function<void(Scene &scene)> react;
        QStringList afterFirstPass;
        QStringList afterSecondPass;
    };
    // Kills itself: b still fires in pass one, then fires alone in pass two. Deleting the second
    // object drops b although it was already due. In the third case c starts at time 10 with
    // interval 0, so in pass two it has been due since 10, ahead of a's rearmed deadline at 20.
    const Case cases[] = {
        {"kills itself", [](Scene &scene) { scene.first.killTimer(scene.aId); }, {"a", "b"},
         {"a", "b", "b"}},
        {"deletes the object of the other due timer", [](Scene &scene) { scene.second.reset(); },
         {"a"}, {"a", "a"}},
        // Ids are given again once freed: the new timer must not be taken
        // for the killed one, which was due in this pass.
        {"kills the other and starts one that waits for the next pass",
         [](Scene &scene) {
             scene.second->killTimer(scene.bId);
             scene.first.start("c", 0);
         },
         {"a"}, {"a", "c", "a"}},
        // The nested pass fires b, not a (still in its handler); the outer
        // pass then must not fire b a second time.
        {"runs a nested pass later",
         [](Scene &scene) {
             // Moves time to 20 before the nested pass, so b (due at 10) fires there while a is
             // still in its handler. The outer pass at 30 then fires a and b once each.
             scene.clock.advance(10);
             QCoreApplication::processEvents();
         },
         {"a", "b"}, {"a", "b", "a", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runOnDispatcherThread([&](EpollEventDispatcher *dispatcher) {
            QStringList log;
            NamedTimerLog first(&log);
            auto second = std::make_unique<NamedTimerLog>(&log);
            const int aId = first.start("a", 10);
            // b starts right after a with the same interval, so one advance of 10 makes both due
            // in the same pass.
            Scene scene {first, second, aId, second->start("b", 10), m_clock};
            bool reacted = false;
            // Only first's callback is set, and reacted limits the reaction to a's first firing.
            // Later passes therefore show only the effect of the change.
            first.onFired = [&](const QString &name) {
                if (name == QLatin1String("a") && !reacted) {
                    reacted = true;
                    c.react(scene);
                }
            };
            m_clock.advance(10);
            passOnce(dispatcher);
            EXPECT_EQ(log, c.afterFirstPass);
            m_clock.advance(10);
            passOnce(dispatcher);
            EXPECT_EQ(log, c.afterSecondPass);
        });
    }
}

TEST_F(EpollEventDispatcherTest, NotifiersFollowReadinessAndEnablingLevelTriggered)
{
    runOnDispatcherThread([&](EpollEventDispatcher *dispatcher) {
        WatchedSocketPair pair;
        QSocketNotifier readNotifier(pair.near(), QSocketNotifier::Read);
        QSocketNotifier writeNotifier(pair.near(), QSocketNotifier::Write);
        QSocketNotifier exceptionNotifier(pair.near(), QSocketNotifier::Exception);
        // Only the read notifier starts enabled; the steps switch the others on and off.
        writeNotifier.setEnabled(false);
        exceptionNotifier.setEnabled(false);
        int reads = 0;
        int writes = 0;
        int exceptions = 0;
        QObject::connect(&readNotifier, &QSocketNotifier::activated, [&] { ++reads; });
        QObject::connect(&writeNotifier, &QSocketNotifier::activated, [&] { ++writes; });
        QObject::connect(&exceptionNotifier, &QSocketNotifier::activated, [&] { ++exceptions; });

        struct Step
        {
            const char *name;
            std::function<void()> act;
            QEventLoop::ProcessEventsFlags flags;
            int reads;
            int writes;
            int exceptions;
        };
        const QEventLoop::ProcessEventsFlags all = QEventLoop::AllEvents;
        // Counts are activations in that single pass. The byte sent in step two stays unread until
        // the drain step, so read keeps firing while enabled. The socket is always writable, so an
        // enabled write notifier fires on every pass. After the hang-up the near end reads as
        // end-of-file, which counts as readable.
        const Step steps[] = {
            {"nothing to read", [] {}, all, 0, 0, 0},
            {"the peer sends", [&] { pair.peerSends(); }, all, 1, 0, 0},
            {"unread bytes activate again", [] {}, all, 1, 0, 0},
            {"socket notifiers excluded", [] {}, QEventLoop::ExcludeSocketNotifiers, 0, 0, 0},
            {"write enabled beside read", [&] { writeNotifier.setEnabled(true); }, all, 1, 1, 0},
            {"read disabled, write stays", [&] { readNotifier.setEnabled(false); }, all, 0, 1, 0},
            {"drained, read enabled, write disabled",
             [&] {
                 pair.drain();
                 readNotifier.setEnabled(true);
                 writeNotifier.setEnabled(false);
             },
             all, 0, 0, 0},
            {"the peer hangs up", [&] { pair.closePeer(); }, all, 1, 0, 0},
            // A hang-up is reported whatever was asked for: a notifier that
            // ignored it would leave the loop spinning.
            {"only an exception notifier left",
             [&] {
                 readNotifier.setEnabled(false);
                 exceptionNotifier.setEnabled(true);
             },
             all, 0, 0, 1},
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(step.name);
            // Counts are reset per step so that each expectation covers exactly one pass.
            reads = 0;
            writes = 0;
            exceptions = 0;
            step.act();
            // Uses each step's own flags. With ExcludeSocketNotifiers nothing must be delivered,
            // even though the byte is still unread.
            dispatcher->processEvents(step.flags);
            EXPECT_EQ(reads, step.reads);
            EXPECT_EQ(writes, step.writes);
            EXPECT_EQ(exceptions, step.exceptions);
        }
    });
}

TEST_F(EpollEventDispatcherTest, NotifiersDeletedOrMadeInsideAHandlerAreSafe)
{
    runOnDispatcherThread([&](EpollEventDispatcher *dispatcher) {
        // One socket, both ready: the read handler deletes the write notifier
        // and itself before the write notifier's turn.
        WatchedSocketPair one;
        one.peerSends();
        auto *readNotifier = new QSocketNotifier(one.near(), QSocketNotifier::Read);
        auto *writeNotifier = new QSocketNotifier(one.near(), QSocketNotifier::Write);
        int reads = 0;
        int writes = 0;
        QObject::connect(readNotifier, &QSocketNotifier::activated, [&] {
            ++reads;
            // Deleting the write notifier here must cancel its activation pending from this same
            // pass, so writes stays 0.
            delete writeNotifier;
            delete readNotifier;
        });
        QObject::connect(writeNotifier, &QSocketNotifier::activated, [&] { ++writes; });
        passOnce(dispatcher);
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(writes, 0);

        // Two sockets, both readable: whichever handler runs first deletes
        // the other's notifier and puts a new one on its socket, which waits
        // for the next pass.
        WatchedSocketPair pairs[2];
        std::unique_ptr<QSocketNotifier> notifiers[2];
        QStringList log;
        for (int i = 0; i < 2; ++i) {
            pairs[i].peerSends();
            notifiers[i] = std::make_unique<QSocketNotifier>(pairs[i].near(), QSocketNotifier::Read);
            // i is copied, while pairs, notifiers and log are captured by reference and outlive
            // both passes.
            QObject::connect(notifiers[i].get(), &QSocketNotifier::activated, [&, i] {
                log.append(QStringLiteral("old"));
                pairs[i].drain();
                const int other = 1 - i;
                // Resetting first destroys the old notifier before the new one is built, so two
                // read notifiers never exist on one descriptor at the same time.
                notifiers[other].reset();
                notifiers[other] = std::make_unique<QSocketNotifier>(pairs[other].near(),
                                                                     QSocketNotifier::Read);
                QObject::connect(notifiers[other].get(), &QSocketNotifier::activated, [&, other] {
                    log.append(QStringLiteral("new"));
                    pairs[other].drain();
                });
            });
        }
        // Pass one: the first handler drains its own socket and replaces the other's notifier, and
        // the new one must wait. Pass two: only the new notifier fires, on the socket whose byte
        // is still unread.
        passOnce(dispatcher);
        EXPECT_EQ(log, QStringList {"old"});
        passOnce(dispatcher);
        EXPECT_EQ(log, (QStringList {"old", "new"}));
    });
}

TEST_F(EpollEventDispatcherTest, ANestedEventLoopDoesNotActivateANotifierTwiceForOneReadiness)
{
    // Both sockets are ready in one pass; the first handler to run (when it
    // is the outer one) runs a nested loop that delivers the inner socket, and
    // the outer pass must not deliver that readiness again.
    struct Case
    {
        const char *name;
        std::function<void(QSocketNotifier *innerNotifier)> runNested;
    };
    const Case cases[] = {
        {"QCoreApplication::processEvents", [](QSocketNotifier *) {
             QCoreApplication::processEvents();
         }},
        {"a QEventLoop that the inner handler quits", [](QSocketNotifier *innerNotifier) {
             QEventLoop nested;
             // nested is the context object, so the connection is dropped when the nested loop is
             // destroyed.
             QObject::connect(innerNotifier, &QSocketNotifier::activated, &nested,
                              &QEventLoop::quit);
             nested.exec();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runOnDispatcherThread([&](EpollEventDispatcher *dispatcher) {
            WatchedSocketPair outer;
            WatchedSocketPair inner;
            outer.peerSends();
            inner.peerSends();
            QSocketNotifier outerNotifier(outer.near(), QSocketNotifier::Read);
            QSocketNotifier innerNotifier(inner.near(), QSocketNotifier::Read);
            int outerCount = 0;
            int innerCount = 0;
            // Each handler drains its socket, so after delivery neither socket is readable and any
            // further activation would repeat the same readiness.
            QObject::connect(&innerNotifier, &QSocketNotifier::activated, [&] {
                ++innerCount;
                inner.drain();
            });
            QObject::connect(&outerNotifier, &QSocketNotifier::activated, [&] {
                ++outerCount;
                outer.drain();
                // The nested loop runs only when the outer handler comes first. If inner came
                // first, the case still checks that each socket is delivered once.
                if (innerCount == 0)
                    c.runNested(&innerNotifier);
            });
            // The second pass would expose a delivery held over from the first.
            passOnce(dispatcher);
            passOnce(dispatcher);
            EXPECT_EQ(outerCount, 1);
            EXPECT_EQ(innerCount, 1);
        });
    }
}

TEST_F(EpollEventDispatcherTest, WakeUpFromAnotherThreadDeliversEveryQueuedCall)
{
    // Ping-pong posts each call while the thread is about to wait or waiting;
    // a burst from several threads posts while it takes a wake-up. Either
    // way a wake-up lost in a race stalls the thread: the real clock's guard
    // timer then ends the run instead of hanging the test.
    struct Case
    {
        const char *name;
        int senders;
        int callsPerSender;
        bool waitsForEachAnswer;
    };
    const Case cases[] = {
        {"ping-pong", 1, 2000, true},
        {"burst", 4, 20000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Ping-pong expects 1×2000 = 2000 calls; burst expects 4×20000 = 80000.
        const int expected = c.senders * c.callsPerSender;
        int delivered = 0;
        bool stalled = false;
        runOnDispatcherThread(
                [&](EpollEventDispatcher *) {
                    QObject receiver;
                    QEventLoop loop;
                    QTimer guard;
                    guard.setSingleShot(true);
                    QObject::connect(&guard, &QTimer::timeout, [&] {
                        stalled = true;
                        loop.quit();
                    });
                    // If a lost wake-up leaves the thread waiting, this single-shot 20 s guard
                    // sets stalled and quits the loop instead of letting the test hang.
                    guard.start(20000);
                    QSemaphore answered;
                    auto send = [&] {
                        for (int i = 0; i < c.callsPerSender; ++i) {
                            // Posted from a sender thread to receiver, which lives on the
                            // dispatcher thread, so every call needs the dispatcher to wake.
                            QMetaObject::invokeMethod(
                                    &receiver,
                                    [&] {
                                        // delivered is touched only on the dispatcher thread. The
                                        // last expected call ends the loop.
                                        if (++delivered == expected)
                                            loop.quit();
                                        // Released on every call, but only ping-pong acquires, so
                                        // in the burst case permits just pile up.
                                        answered.release();
                                    },
                                    Qt::QueuedConnection);
                            // Ping-pong waits up to 20 s for each answer before posting the next.
                            // Giving up lets the sender end, so join() below still returns.
                            if (c.waitsForEachAnswer && !answered.tryAcquire(1, 20000))
                                return;
                        }
                    };
                    std::vector<std::thread> senders;
                    for (int i = 0; i < c.senders; ++i)
                        senders.emplace_back(send);
                    loop.exec();
                    // Joined after the loop ends, whether the last call or the guard ended it.
                    for (std::thread &sender : senders)
                        sender.join();
                },
                nullptr);
        EXPECT_EQ(delivered, expected);
        EXPECT_FALSE(stalled);
    }
}

TEST_F(EpollEventDispatcherTest, InterruptEndsProcessEventsAndLosesNothing)
{
    // From another thread, while the thread waits with nothing to wait for.
    bool stalled = false;
    runOnDispatcherThread(
            [&](EpollEventDispatcher *dispatcher) {
                QTimer guard;
                guard.setSingleShot(true);
                QObject::connect(&guard, &QTimer::timeout, [&] { stalled = true; });
                guard.start(20000);
                // Set on the dispatcher thread and polled by the interrupter thread, hence atomic.
                std::atomic<bool> blocking {false};
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                 [&] { blocking = true; });
                std::thread interrupter([&] {
                    // Waiting for aboutToBlock makes the interrupt land while the thread is about
                    // to wait or already waiting. At that point nothing else would end the wait
                    // except the guard.
                    while (!blocking) {
                        std::this_thread::yield();
                    }
                    dispatcher->interrupt();
                });
                // Returns either through interrupt() or through the guard firing; stalled tells
                // the two apart.
                dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
                interrupter.join();
            },
            nullptr);
    EXPECT_FALSE(stalled);

    // From a handler: the rest of the pass (the other socket, the due timer)
    // comes in the next one.
    runOnDispatcherThread([&](EpollEventDispatcher *dispatcher) {
        WatchedSocketPair pairs[2];
        std::unique_ptr<QSocketNotifier> notifiers[2];
        int activations = 0;
        for (int i = 0; i < 2; ++i) {
            pairs[i].peerSends();
            notifiers[i] = std::make_unique<QSocketNotifier>(pairs[i].near(), QSocketNotifier::Read);
            QObject::connect(notifiers[i].get(), &QSocketNotifier::activated, [&, i] {
                ++activations;
                pairs[i].drain();
                // Each handler interrupts the pass it runs in, leaving the other socket and the
                // zero-interval timer for a later pass.
                dispatcher->interrupt();
            });
        }
        int fired = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
        timer.start(0);
        // Wait mode, yet it returns at once because the first activation's interrupt ends it.
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_EQ(activations, 1);
        EXPECT_EQ(fired, 0);
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_EQ(activations, 2);
        EXPECT_EQ(fired, 0) << "interrupted again by the second socket";
        // No handler is left to interrupt, so this pass reaches the due timer.
        passOnce(dispatcher);
        EXPECT_EQ(fired, 1);
    });
}

TEST_F(EpollEventDispatcherTest, ADescriptorEpollCannotWatchIsRefusedWithAWarning)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    runOnDispatcherThread([&](EpollEventDispatcher *dispatcher) {
        // A regular file: epoll_ctl refuses such descriptors, so this notifier is turned down with
        // a warning.
        QSocketNotifier fileNotifier(file.handle(), QSocketNotifier::Read);
        WatchedSocketPair pair;
        pair.peerSends();
        QSocketNotifier socketNotifier(pair.near(), QSocketNotifier::Read);
        int reads = 0;
        QObject::connect(&socketNotifier, &QSocketNotifier::activated, [&] { ++reads; });
        // The refused notifier must not disturb the socket notifier on the same dispatcher.
        passOnce(dispatcher);
        EXPECT_EQ(reads, 1);
    });
    // Checked after the thread has ended: exactly one warning, naming the file's descriptor.
    EXPECT_EQ(logs().countStartingWith(
                      QtWarningMsg,
                      QStringLiteral("EpollEventDispatcher: cannot watch socket %1:")
                              .arg(file.handle())),
              1);
}

} // namespace
