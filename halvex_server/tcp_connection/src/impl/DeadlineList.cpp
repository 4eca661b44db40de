#include "impl/DeadlineList.h"

#include "impl/TcpSocketWorker.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"
#include "prime/GreenTimerContext.h"

#include <QThread>

namespace tcp_connection_impl {

void DeadlineList::Entry::leave()
{
    if (m_list)
        m_list->remove(this);
}

DeadlineList::DeadlineList(Handler onDue)
    : m_onDue(onDue)
{
}

DeadlineList::~DeadlineList()
{
    delete m_timer;
}

void DeadlineList::startUntil(Entry *entry, qint64 dueMillis)
{
    entry->leave();
    entry->m_dueMillis = dueMillis;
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

void DeadlineList::remove(Entry *entry)
{
    if (entry->m_list != this)
        return;
    (entry->m_previous ? entry->m_previous->m_next : m_front) = entry->m_next;
    (entry->m_next ? entry->m_next->m_previous : m_back) = entry->m_previous;
    entry->m_previous = entry->m_next = nullptr;
    entry->m_list = nullptr;
}

// At the back, where a steady clock and a common timeout put it; an earlier
// deadline (a shorter timeout, a clock set back by a test's ManualClock)
// walks it forward past the later ones, so that none of them holds it up.
void DeadlineList::insertInOrder(Entry *entry)
{
    Entry *previous = m_back;
    while (previous && previous->m_dueMillis > entry->m_dueMillis)
        previous = previous->m_previous;
    Entry *next = previous ? previous->m_next : m_front;
    entry->m_previous = previous;
    entry->m_next = next;
    (previous ? previous->m_next : m_front) = entry;
    (next ? next->m_previous : m_back) = entry;
    entry->m_list = this;
}

// Runs on every tick of the thread's timer context, which ticks anyway: a
// worker is due by the rule the context applies to a timer of its own, a
// deadline half a tick early and strictly before now. A handler may start
// other deadlines of its worker, or end the connection.
void DeadlineList::onTick()
{
    const qint64 now = Clock::current().monotonicMillis();
    const qint64 lead = GreenTimerContext::kTickMillis / 2;
    while (m_front && m_front->m_dueMillis - lead < now) {
        Entry *due = m_front;
        remove(due);
        (due->m_worker->*m_onDue)();
    }
}

} // namespace tcp_connection_impl
