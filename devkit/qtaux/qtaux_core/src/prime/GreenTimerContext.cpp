#include "prime/GreenTimerContext.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <limits>

namespace {

// A timer is due at the first tick later than interval - half a tick after
// arming, so on a steady tick it fires within half a tick of its interval.
constexpr qint64 kDeadlineLeadMillis = GreenTimerContext::kTickMillis / 2;

// Every thread's first GreenTimer call looks here; a context takes its entry
// out when it dies, so a later thread at the same QThread address never finds it.
struct ContextRegistry
{
    QMutex mutex;
    QHash<QThread *, GreenTimerContext *> contexts;
};

// An interval meant as "practically never" must not wrap round into the past,
// nor a very negative one into the far future.
qint64 saturatedSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

ContextRegistry &registry()
{
    static ContextRegistry instance;
    return instance;
}

} // namespace

GreenTimerContext::GreenTimerContext()
    : m_tickTimer(new QTimer(this))
{
    connect(m_tickTimer, &QTimer::timeout, this, &GreenTimerContext::onTick);
    m_tickTimer->start(kTickMillis);
}

GreenTimerContext::~GreenTimerContext()
{
    ContextRegistry &r = registry();
    const QMutexLocker locker(&r.mutex);
    for (auto it = r.contexts.begin(); it != r.contexts.end(); ++it) {
        if (it.value() == this) {
            r.contexts.erase(it);
            break;
        }
    }
}

GreenTimerContext *GreenTimerContext::existingInstance()
{
    ContextRegistry &r = registry();
    const QMutexLocker locker(&r.mutex);
    return r.contexts.value(QThread::currentThread());
}

GreenTimerContext *GreenTimerContext::instance()
{
    if (GreenTimerContext *context = existingInstance())
        return context;
    QThread *thread = QThread::currentThread();
    auto *context = new GreenTimerContext();
    {
        ContextRegistry &r = registry();
        const QMutexLocker locker(&r.mutex);
        r.contexts.insert(thread, context);
    }
    // Emitted on the finishing thread itself, while its timers can still be
    // stopped there. The main thread's context lives until the process ends.
    connect(
        thread, &QThread::finished, context, [context] { delete context; }, Qt::DirectConnection);
    return context;
}

void GreenTimerContext::start(GreenTimer *timer, qint64 interval)
{
    startUntil(timer,
               saturatedSum(Clock::current().monotonicMillis() - kDeadlineLeadMillis, interval));
}

void GreenTimerContext::startUntil(GreenTimer *timer, qint64 deadline)
{
    remove(timer);
    m_deadlines.emplace_hint(m_deadlines.lower_bound(deadline), deadline, timer);
    m_deadlineByTimer.insert(timer, deadline);
}

std::optional<qint64> GreenTimerContext::take(const GreenTimer *timer)
{
    const auto found = m_deadlineByTimer.constFind(timer);
    if (found == m_deadlineByTimer.constEnd())
        return std::nullopt;
    const qint64 deadline = found.value();
    auto [first, last] = m_deadlines.equal_range(deadline);
    for (auto it = first; it != last; ++it) {
        if (it->second == timer) {
            m_deadlines.erase(it);
            break;
        }
    }
    m_deadlineByTimer.erase(found);
    return deadline;
}

void GreenTimerContext::onTick()
{
    const qint64 now = Clock::current().monotonicMillis();
    QList<QPointer<GreenTimer>> dueTimers;
    while (!m_deadlines.empty() && m_deadlines.begin()->first < now) {
        GreenTimer *timer = m_deadlines.begin()->second;
        m_deadlines.erase(m_deadlines.begin());
        m_deadlineByTimer.remove(timer);
        dueTimers.append(timer);
    }
    // A handler may destroy a timer that is due later in this tick.
    for (const QPointer<GreenTimer> &timer : dueTimers) {
        if (timer)
            timer->onContextTimeout();
    }
}
