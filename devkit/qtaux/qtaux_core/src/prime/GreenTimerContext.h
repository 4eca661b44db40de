#pragma once

#include <QHash>
#include <QObject>

#include <map>
#include <optional>

class GreenTimer;
class QTimer;

// The deadlines of one thread's GreenTimers and the one 50 ms QTimer that
// fires them. Made by the thread's first GreenTimer call; deleted when the
// thread finishes. Deadlines are on the monotonic clock of Clock, so setting
// the wall clock neither stalls nor fires timers.
class GreenTimerContext : public QObject
{
public:
    ~GreenTimerContext() override;

    static constexpr int kTickMillis = 50;

    // The calling thread's context, made on first use.
    static GreenTimerContext *instance();
    // The calling thread's context, or null when it has none.
    static GreenTimerContext *existingInstance();

    void start(GreenTimer *timer, qint64 interval);
    // Arms a timer with a deadline taken from another thread's context.
    void startUntil(GreenTimer *timer, qint64 deadline);
    void stop(GreenTimer *timer) { remove(timer); }
    void remove(const GreenTimer *timer) { take(timer); }
    // Disarms a timer and tells its deadline; none when it was not armed.
    std::optional<qint64> take(const GreenTimer *timer);
    bool contains(const GreenTimer *timer) const { return m_deadlineByTimer.contains(timer); }

    // Fires every timer whose deadline lies before now: earliest deadline
    // first, among equal deadlines the most recently armed first. Timers armed
    // by the handlers wait for the next tick.
    void onTick();

private:
    GreenTimerContext();

    // Equal deadlines keep the most recently armed timer in front.
    std::multimap<qint64, GreenTimer *> m_deadlines;
    QHash<const GreenTimer *, qint64> m_deadlineByTimer;
    QTimer *m_tickTimer;
};
