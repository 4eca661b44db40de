#pragma once

#include <QAbstractEventDispatcher>
#include <QList>

#include <map>
#include <unordered_map>

class Clock;

namespace qtaux_core_event_dispatcher_impl {

// The Qt timers of one event dispatcher, by id and by deadline. Deadlines are
// whole milliseconds on the monotonic clock of the given Clock; a timer is
// due once the clock reads its deadline. Used on the dispatcher's thread only.
class DispatcherTimerList
{
public:
    // clock must outlive the list.
    explicit DispatcherTimerList(const Clock &clock);

    // The first deadline is interval milliseconds from now; a negative
    // interval counts as zero. A zero interval makes a timer due on every pass.
    void add(int timerId, qint64 interval, Qt::TimerType timerType, QObject *object);
    // False when no timer has that id.
    bool remove(int timerId);
    // False when the object had no timer.
    bool removeAll(const QObject *object);
    QList<QAbstractEventDispatcher::TimerInfo> timersOf(const QObject *object) const;
    // Milliseconds until the timer is due, 0 when it is due, -1 when no timer
    // has that id.
    int remainingMillis(int timerId) const;
    // Milliseconds until the earliest deadline (at most INT_MAX), 0 when a
    // timer is due, -1 when there is no timer: an epoll_wait timeout.
    int millisToNearest() const;

    // Sends a QTimerEvent to the object of every timer that was due when the
    // call began, earliest deadline first, and tells how many it sent. Each
    // is rearmed before its event is sent. Timers the handlers add or rearm
    // wait for the next call, as do those a nested event loop in a handler
    // has fired meanwhile; a timer that a handler removes gets no event after
    // that; a timer whose own handler is still running (in a nested event
    // loop) is skipped.
    int fireDue();

private:
    using DeadlineIndex = std::multimap<qint64, int>;

    struct Timer
    {
        qint64 interval;
        Qt::TimerType type;
        QObject *object;
        // Tells an id given again after its timer was removed from the
        // timer it had before.
        quint64 serial;
        DeadlineIndex::iterator deadline;
        bool firing = false;
    };

    struct DueTimer
    {
        int id;
        quint64 serial;
    };

    Timer *find(int timerId, quint64 serial);
    void arm(int timerId, Timer &timer, qint64 deadline);
    bool fire(const DueTimer &due, qint64 dueBy);

    const Clock &m_clock;
    std::unordered_map<int, Timer> m_timers;
    DeadlineIndex m_deadlines;
    quint64 m_nextSerial = 1;
};

} // namespace qtaux_core_event_dispatcher_impl
