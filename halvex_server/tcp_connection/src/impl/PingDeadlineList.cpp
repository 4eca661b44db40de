#include "impl/PingDeadlineList.h"

#include "impl/TcpSocketWorker.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"
#include "prime/GreenTimerContext.h"

#include <QThread>

namespace tcp_connection_impl {

PingDeadlineList::PingDeadlineList(qint64 timeoutMillis)
    : m_timeoutMillis(timeoutMillis)
{
}

PingDeadlineList::~PingDeadlineList()
{
    delete m_timer;
}

void PingDeadlineList::restart(Entry *entry)
{
    remove(entry);
    entry->m_restartedAtMillis = Clock::current().monotonicMillis();
    insertInOrder(entry);
    if (!m_timer) {
        m_timer = new GreenTimer();
        QObject::connect(m_timer, &GreenTimer::timeout, m_timer, [this] { onTick(); });
        // Its context dies with the thread; the list may outlive both.
        QObject::connect(
                QThread::currentThread(), &QThread::finished, m_timer,
                [this] {
                    delete m_timer;
                    m_timer = nullptr;
                },
                Qt::DirectConnection);
    }
    // A new front is armed for afresh: the timer may still wait for a tick of
    // a clock that has since been set back.
    if (m_front == entry)
        m_timer->startWithInterval(GreenTimerContext::kTickMillis);
}

void PingDeadlineList::remove(Entry *entry)
{
    if (!entry->m_isListed)
        return;
    (entry->m_previous ? entry->m_previous->m_next : m_front) = entry->m_next;
    (entry->m_next ? entry->m_next->m_previous : m_back) = entry->m_previous;
    entry->m_previous = entry->m_next = nullptr;
    entry->m_isListed = false;
}

// At the back, where a steady clock always puts it; a clock set back (a
// test's ManualClock replacing another) walks it forward past the later
// deadlines, so that none of them holds it up.
void PingDeadlineList::insertInOrder(Entry *entry)
{
    Entry *previous = m_back;
    while (previous && previous->m_restartedAtMillis > entry->m_restartedAtMillis)
        previous = previous->m_previous;
    Entry *next = previous ? previous->m_next : m_front;
    entry->m_previous = previous;
    entry->m_next = next;
    (previous ? previous->m_next : m_front) = entry;
    (next ? next->m_previous : m_back) = entry;
    entry->m_isListed = true;
}

// Runs on every tick of the thread's timer context, which ticks anyway: a
// worker is due by the rule the context applies to a timer of its own, a
// deadline half a tick early and strictly before now.
void PingDeadlineList::onTick()
{
    const qint64 now = Clock::current().monotonicMillis();
    const qint64 lead = GreenTimerContext::kTickMillis / 2;
    while (m_front && m_front->m_restartedAtMillis + m_timeoutMillis - lead < now) {
        Entry *due = m_front;
        remove(due);
        due->m_worker->onPingTimeout();
    }
}

} // namespace tcp_connection_impl
