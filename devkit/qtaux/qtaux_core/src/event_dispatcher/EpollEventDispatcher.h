#pragma once

#include <QAbstractEventDispatcher>

#include <atomic>
#include <memory>

class Clock;

namespace qtaux_core_event_dispatcher_impl {
class DispatcherTimerList;
class EpollNotifierTable;
} // namespace qtaux_core_event_dispatcher_impl

// An event dispatcher for a thread that watches many sockets (Linux only).
// Qt's own dispatchers hand every descriptor of the thread to poll() on every
// wake, so a wake costs in proportion to the sockets the thread holds; this
// one keeps them in an epoll set, and a wake costs in proportion to the
// sockets that are ready.
//
// Install it on a thread before the thread starts, with
// QThread::setEventDispatcher (or QCoreApplication::setEventDispatcher before
// the application object exists); the thread then owns it.
//
// Socket notifiers are level-triggered: a notifier is activated on every pass
// while its socket is ready. Read and write notifiers of one socket share one
// registration. A hang-up or error activates every notifier of the socket.
// Enabling, disabling or deleting notifiers and starting or killing timers
// from inside a handler is safe: a deleted notifier or killed timer gets no
// event after that, a notifier enabled or a timer started by a handler waits
// for the next pass, and nothing is activated twice for one readiness, even
// when a handler runs a nested event loop.
//
// Timers keep whole milliseconds whatever their Qt::TimerType: a timer fires
// on the first pass at which the clock reads its deadline or later, and a
// repeating timer that comes late skips the ticks it missed. A timer with a
// zero interval fires on every pass.
//
// One pass of processEvents: the posted events of the thread, then a wait
// for a ready socket, a wake-up or the nearest timer (only with
// QEventLoop::WaitForMoreEvents, otherwise a look without waiting), then the
// ready notifiers (unless QEventLoop::ExcludeSocketNotifiers), then the due
// timers. QEventLoop::ExcludeUserInputEvents and EventLoopExec change
// nothing: there are no user input events, and a pass inside exec() is the
// same as any other.
//
// wakeUp() and interrupt() may be called from any thread; everything else
// only from the dispatcher's thread.
class EpollEventDispatcher : public QAbstractEventDispatcher
{
    Q_OBJECT

public:
    // Null, with a warning, when the system refuses an epoll set or an
    // eventfd (the process is out of descriptors). The timers read the
    // monotonic time of clock, which must outlive the dispatcher; null means
    // the system's monotonic clock.
    static EpollEventDispatcher *create(const Clock *clock = nullptr, QObject *parent = nullptr);
    ~EpollEventDispatcher() override;

    // One pass as described above. True when it activated a notifier, fired
    // a timer or took a wake-up. Returns at once, without waiting, after an
    // interrupt().
    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;

    // Warns and ignores a notifier of another thread, a second notifier of
    // the same type on one socket and a descriptor epoll cannot watch (such
    // as a regular file).
    void registerSocketNotifier(QSocketNotifier *notifier) override;
    void unregisterSocketNotifier(QSocketNotifier *notifier) override;

    using QAbstractEventDispatcher::registerTimer;
    // Warns and ignores an invalid id, a negative interval, a null object
    // and an object of another thread.
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                       QObject *object) override;
    // False when there is no such timer.
    bool unregisterTimer(int timerId) override;
    // False when the object has no timer.
    bool unregisterTimers(QObject *object) override;
    QList<TimerInfo> registeredTimers(QObject *object) const override;
    // Milliseconds until the timer fires, 0 when it is due, -1 when there is
    // no such timer.
    int remainingTime(int timerId) override;

    // Ends the current or next wait. Thread-safe; cheap when a wake-up is
    // already pending.
    void wakeUp() override;
    // Makes the current processEvents call return as soon as the running
    // handler returns, without waiting; readiness left undelivered is
    // delivered by a later pass. Thread-safe.
    void interrupt() override;

private:
    EpollEventDispatcher(int epollFd, int wakeUpFd, const Clock &clock, QObject *parent);

    bool isInterrupted() const { return m_interrupted.load(std::memory_order_acquire); }
    bool isOwnThread(const QObject *object, const char *what) const;
    int waitAndActivate(int timeoutMillis);
    int waitForWakeUpOnly(int timeoutMillis);
    void takeWakeUp();

    int m_epollFd;
    int m_wakeUpFd;
    std::atomic<bool> m_wakeUpPending {false};
    std::atomic<bool> m_interrupted {false};
    std::unique_ptr<qtaux_core_event_dispatcher_impl::DispatcherTimerList> m_timers;
    std::unique_ptr<qtaux_core_event_dispatcher_impl::EpollNotifierTable> m_notifiers;
};
