/*
 * Implements the epoll-based dispatcher: create builds an epoll set holding an eventfd used for
 * wake-ups, and sockets are added to that set by EpollNotifierTable. Timers live in
 * DispatcherTimerList, and their nearest deadline becomes the wait timeout. Each processEvents
 * pass sends posted events, waits once, activates what the wait reported and then fires due
 * timers. Two atomics are the only state shared with other threads: m_wakeUpPending limits wake-up
 * writes, and m_interrupted cuts a pass short.
 */
#include "event_dispatcher/EpollEventDispatcher.h"

#include "event_dispatcher/impl/DispatcherTimerList.h"
#include "event_dispatcher/impl/EpollNotifierTable.h"
#include "prime/SystemClock.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <limits>

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

using qtaux_core_event_dispatcher_impl::DispatcherTimerList;
using qtaux_core_event_dispatcher_impl::EpollNotifierTable;

namespace {

// The epoll key of the wake-up eventfd; socket registrations use their
// descriptor, which is never this large.
constexpr quint64 kWakeUpKey = std::numeric_limits<quint64>::max();

// Readiness beyond this many sockets stays level-triggered for the next pass.
constexpr int kMaxEventsPerPass = 256;

// A function-local static: one SystemClock serves every dispatcher created without a clock, and it
// lasts until the process exits, as create's contract requires.
const Clock &dispatcherSystemClock()
{
    static const SystemClock clock;
    return clock;
}

} // namespace

EpollEventDispatcher *EpollEventDispatcher::create(const Clock *clock, QObject *parent)
{
    // EPOLL_CLOEXEC keeps the set from being inherited across exec.
    const int epollFd = epoll_create1(EPOLL_CLOEXEC);
    if (epollFd < 0) {
        qWarning("EpollEventDispatcher: no epoll set: %s", strerror(errno));
        return nullptr;
    }
    // Non-blocking, with a counter that starts at zero. It is keyed by kWakeUpKey so
    // waitAndActivate can tell it apart from sockets, which are keyed by their descriptor.
    const int wakeUpFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.u64 = kWakeUpKey;
    // On either failure, whatever was opened is closed before returning null, so a failed create
    // leaves no descriptor behind.
    if (wakeUpFd < 0 || epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeUpFd, &event) != 0) {
        qWarning("EpollEventDispatcher: no wake-up eventfd: %s", strerror(errno));
        if (wakeUpFd >= 0)
            close(wakeUpFd);
        close(epollFd);
        return nullptr;
    }
    return new EpollEventDispatcher(epollFd, wakeUpFd, clock ? *clock : dispatcherSystemClock(),
                                    parent);
}

EpollEventDispatcher::EpollEventDispatcher(int epollFd, int wakeUpFd, const Clock &clock,
                                           QObject *parent)
    : QAbstractEventDispatcher(parent)
    , m_epollFd(epollFd)
    , m_wakeUpFd(wakeUpFd)
    , m_timers(std::make_unique<DispatcherTimerList>(clock))
    , m_notifiers(std::make_unique<EpollNotifierTable>(epollFd))
{
}

EpollEventDispatcher::~EpollEventDispatcher()
{
    close(m_wakeUpFd);
    close(m_epollFd);
}

bool EpollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    // Cleared at the start of every pass, so an interrupt() only stops the pass it lands in; the
    // wake-up it wrote still ends a later wait.
    m_interrupted.store(false, std::memory_order_release);
    emit awake();
    QCoreApplication::sendPostedEvents();

    // Waits only when the caller asked to and no posted-event handler has interrupted.
    // aboutToBlock is emitted before the second check because its receivers may call interrupt().
    const bool wait = flags.testFlag(QEventLoop::WaitForMoreEvents) && !isInterrupted();
    if (wait)
        emit aboutToBlock();
    if (isInterrupted())
        return false;

    // millisToNearest gives -1 when there are no timers, so epoll_wait blocks until a socket or a
    // wake-up. A non-waiting pass only looks, with a 0 timeout.
    const int timeoutMillis = wait ? m_timers->millisToNearest() : 0;
    // With ExcludeSocketNotifiers only the eventfd is watched; socket readiness stays pending in
    // the level-triggered set for a later pass.
    int handled = flags.testFlag(QEventLoop::ExcludeSocketNotifiers)
            ? waitForWakeUpOnly(timeoutMillis)
            : waitAndActivate(timeoutMillis);
    // An interrupted pass leaves due timers armed, so they fire on the next pass.
    if (!isInterrupted())
        handled += m_timers->fireDue();
    return handled > 0;
}

void EpollEventDispatcher::registerSocketNotifier(QSocketNotifier *notifier)
{
    // Invalid sockets and duplicate types are rejected, with warnings, inside
    // EpollNotifierTable::add.
    if (!notifier || !isOwnThread(notifier, "socket notifier"))
        return;
    m_notifiers->add(notifier);
}

void EpollEventDispatcher::unregisterSocketNotifier(QSocketNotifier *notifier)
{
    if (!notifier || !isOwnThread(notifier, "socket notifier"))
        return;
    m_notifiers->remove(notifier);
}

void EpollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                         QObject *object)
{
    if (timerId < 1 || interval < 0 || !object) {
        qWarning("EpollEventDispatcher: invalid timer (id %d, interval %lld)", timerId,
                 qlonglong(interval));
        return;
    }
    if (!isOwnThread(object, "timer"))
        return;
    m_timers->add(timerId, interval, timerType, object);
}

bool EpollEventDispatcher::unregisterTimer(int timerId)
{
    // Ids below 1 are rejected without a lookup.
    return timerId >= 1 && m_timers->remove(timerId);
}

bool EpollEventDispatcher::unregisterTimers(QObject *object)
{
    return object && m_timers->removeAll(object);
}

QList<QAbstractEventDispatcher::TimerInfo> EpollEventDispatcher::registeredTimers(
        QObject *object) const
{
    return object ? m_timers->timersOf(object) : QList<TimerInfo>();
}

int EpollEventDispatcher::remainingTime(int timerId)
{
    return timerId >= 1 ? m_timers->remainingMillis(timerId) : -1;
}

void EpollEventDispatcher::wakeUp()
{
    // Only the first wake-up since the dispatcher last took one writes: a
    // busy sender of queued calls costs the thread one write per pass.
    if (m_wakeUpPending.exchange(true, std::memory_order_acq_rel))
        return;
    const quint64 one = 1;
    // Retries only when a signal interrupted the write; any other failure is dropped.
    while (write(m_wakeUpFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void EpollEventDispatcher::interrupt()
{
    m_interrupted.store(true, std::memory_order_release);
    // Stored before the wake-up, so the woken thread's acquire load in isInterrupted sees the
    // flag.
    wakeUp();
}

bool EpollEventDispatcher::isOwnThread(const QObject *object, const char *what) const
{
    // Needs both the object and the calling thread to be the dispatcher's own.
    if (object->thread() == thread() && thread() == QThread::currentThread())
        return true;
    qWarning("EpollEventDispatcher: a %s cannot be changed from another thread", what);
    return false;
}

int EpollEventDispatcher::waitAndActivate(int timeoutMillis)
{
    epoll_event events[kMaxEventsPerPass];
    // The pass number is taken before waiting and given to every activate call. Slots already
    // stamped with it are skipped, which keeps a nested loop inside a handler from delivering the
    // same readiness again.
    const quint64 pass = m_notifiers->beginPass();
    const int count = epoll_wait(m_epollFd, events, kMaxEventsPerPass, timeoutMillis);
    if (count < 0) {
        if (errno != EINTR)
            qWarning("EpollEventDispatcher: epoll_wait failed: %s", strerror(errno));
        // EINTR ends the wait silently, and processEvents still fires due timers after it.
        return 0;
    }
    int handled = 0;
    // Events left after an interrupt are not lost: level triggering reports them again on the next
    // wait.
    for (int i = 0; i < count && !isInterrupted(); ++i) {
        if (events[i].data.u64 == kWakeUpKey) {
            takeWakeUp();
            ++handled;
            continue;
        }
        // Socket registrations store the descriptor as their key, so converting it back gives the
        // fd.
        handled += m_notifiers->activate(int(events[i].data.u64), events[i].events, pass);
    }
    return handled;
}

int EpollEventDispatcher::waitForWakeUpOnly(int timeoutMillis)
{
    pollfd wakeUp {m_wakeUpFd, POLLIN, 0};
    const int ready = poll(&wakeUp, 1, timeoutMillis);
    if (ready < 0 && errno != EINTR)
        qWarning("EpollEventDispatcher: poll failed: %s", strerror(errno));
    // Both a timeout and a failed poll count as nothing handled.
    if (ready <= 0)
        return 0;
    takeWakeUp();
    return 1;
}

void EpollEventDispatcher::takeWakeUp()
{
    // Read before clearing the flag: a wake-up that comes in between finds
    // the flag still set and writes nothing, and the next pass sends its
    // posted events anyway; cleared first, it could write into the count
    // this read takes and leave the flag set with nothing to wake on.
    quint64 count = 0;
    // One read resets the eventfd counter to zero, however many writes came before it.
    while (read(m_wakeUpFd, &count, sizeof count) < 0 && errno == EINTR) {
    }
    m_wakeUpPending.store(false, std::memory_order_release);
}

#include "moc_EpollEventDispatcher.cpp"
