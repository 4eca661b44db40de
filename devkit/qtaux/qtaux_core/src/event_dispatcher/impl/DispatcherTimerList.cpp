/*
 * Keeps the dispatcher's timers in two linked structures: m_timers maps each id to its Timer, and
 * m_deadlines is a multimap from deadline to id. Each Timer holds an iterator into m_deadlines,
 * and arm and the removal paths keep the two in step. fireDue first records the due timers with
 * their serials, then fires each one only if find still matches it and its deadline has not moved
 * past the pass.
 */
#include "event_dispatcher/impl/DispatcherTimerList.h"

#include "prime/Clock.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <climits>
#include <limits>
#include <vector>

namespace qtaux_core_event_dispatcher_impl {

namespace {

// A timer meant as "practically never" must not wrap round into the past.
qint64 deadlineAfter(qint64 now, qint64 interval)
{
    qint64 deadline = 0;
    // For example, now 5000 with an interval of INT64_MAX overflows and gives the maximum, so the
    // timer sits last instead of becoming due at once.
    if (qAddOverflow(now, interval, &deadline))
        return std::numeric_limits<qint64>::max();
    return deadline;
}

int clampedMillis(qint64 millis)
{
    // A deadline already passed comes out as 0, for example deadline 100 at now 150; more than
    // INT_MAX ms away comes out as INT_MAX.
    return int(qBound(qint64(0), millis, qint64(INT_MAX)));
}

} // namespace

DispatcherTimerList::DispatcherTimerList(const Clock &clock)
    : m_clock(clock)
{
}

void DispatcherTimerList::add(int timerId, qint64 interval, Qt::TimerType timerType,
                              QObject *object)
{
    // Re-adding an id drops its old deadline first, so the multimap never holds two entries for
    // one id.
    remove(timerId);
    Timer &timer = m_timers[timerId];
    timer.interval = qMax(qint64(0), interval);
    timer.type = timerType;
    timer.object = object;
    // A fresh serial on every add stops a snapshot taken of an earlier timer with the same id from
    // matching this one.
    timer.serial = m_nextSerial++;
    // end() means "not in the index yet", so arm has nothing to erase.
    timer.deadline = m_deadlines.end();
    arm(timerId, timer, deadlineAfter(m_clock.monotonicMillis(), timer.interval));
}

bool DispatcherTimerList::remove(int timerId)
{
    const auto it = m_timers.find(timerId);
    if (it == m_timers.end())
        return false;
    // Erasing through the stored iterator removes exactly this timer's entry, even when other
    // timers share its deadline.
    m_deadlines.erase(it->second.deadline);
    m_timers.erase(it);
    return true;
}

bool DispatcherTimerList::removeAll(const QObject *object)
{
    bool removed = false;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second.object != object) {
            ++it;
            continue;
        }
        m_deadlines.erase(it->second.deadline);
        // erase returns the next iterator, so the loop can continue after removing.
        it = m_timers.erase(it);
        removed = true;
    }
    return removed;
}

QList<QAbstractEventDispatcher::TimerInfo> DispatcherTimerList::timersOf(
        const QObject *object) const
{
    QList<QAbstractEventDispatcher::TimerInfo> list;
    for (const auto &[id, timer] : m_timers) {
        if (timer.object == object)
            list.append({id, int(qMin(timer.interval, qint64(INT_MAX))), timer.type});
    }
    return list;
}

int DispatcherTimerList::remainingMillis(int timerId) const
{
    const auto it = m_timers.find(timerId);
    if (it == m_timers.end())
        return -1;
    return clampedMillis(it->second.deadline->first - m_clock.monotonicMillis());
}

int DispatcherTimerList::millisToNearest() const
{
    if (m_deadlines.empty())
        return -1;
    // The multimap is sorted, so begin holds the earliest deadline.
    return clampedMillis(m_deadlines.begin()->first - m_clock.monotonicMillis());
}

int DispatcherTimerList::fireDue()
{
    const qint64 now = m_clock.monotonicMillis();
    // Ids and serials are copied first because handlers may add, remove or rearm timers, which
    // would disturb walking the multimap directly.
    std::vector<DueTimer> due;
    for (auto it = m_deadlines.begin(); it != m_deadlines.end() && it->first <= now; ++it)
        due.push_back({it->second, m_timers.at(it->second).serial});

    int fired = 0;
    for (const DueTimer &timer : due) {
        // All timers are judged against the time the call began, so one rearmed to a deadline
        // within this call is not fired twice.
        if (fire(timer, now))
            ++fired;
    }
    return fired;
}

DispatcherTimerList::Timer *DispatcherTimerList::find(int timerId, quint64 serial)
{
    const auto it = m_timers.find(timerId);
    if (it == m_timers.end() || it->second.serial != serial)
        return nullptr;
    return &it->second;
}

void DispatcherTimerList::arm(int timerId, Timer &timer, qint64 deadline)
{
    if (timer.deadline != m_deadlines.end())
        m_deadlines.erase(timer.deadline);
    timer.deadline = m_deadlines.emplace(deadline, timerId);
}

bool DispatcherTimerList::fire(const DueTimer &due, qint64 dueBy)
{
    // A nested event loop in an earlier handler may have fired and rearmed it.
    Timer *timer = find(due.id, due.serial);
    // A deadline later than dueBy means a nested loop already fired and rearmed this timer.
    if (!timer || timer->firing || timer->deadline->first > dueBy)
        return false;
    // A late repeating timer skips the ticks it missed rather than firing
    // them back to back.
    const qint64 now = m_clock.monotonicMillis();
    // For example, interval 100 and deadline 1000: at now 1050 the next deadline is 1100; at now
    // 1250, 1100 is already past, so it becomes 1350.
    qint64 next = deadlineAfter(timer->deadline->first, timer->interval);
    if (next < now)
        next = deadlineAfter(now, timer->interval);
    arm(due.id, *timer, next);

    // Set while the handler runs, so a nested loop inside it skips this timer.
    timer->firing = true;
    QTimerEvent event(due.id);
    QCoreApplication::sendEvent(timer->object, &event);
    // The handler may have removed the timer, or reused its id for a new one with another serial,
    // so it is looked up again before clearing the flag.
    if (Timer *stillThere = find(due.id, due.serial))
        stillThere->firing = false;
    return true;
}

} // namespace qtaux_core_event_dispatcher_impl
