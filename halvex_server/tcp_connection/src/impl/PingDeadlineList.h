#pragma once

#include <QtGlobal>

class GreenTimer;

namespace tcp_connection_impl {

class TcpSocketWorker;

// The ping deadlines of the socket workers of one thread, kept by one timer
// instead of one per connection. Every worker has the same timeout, so a
// worker whose count restarts goes to the back and the list stays in the
// order of the deadlines: a restart costs O(1) and allocates nothing, and
// only the front can be due. On every tick of the thread's GreenTimerContext
// the workers at the front whose deadline has passed leave the list and are
// told (TcpSocketWorker::onPingTimeout): a worker is due exactly when a
// single-shot GreenTimer of timeoutMillis, started at its latest restart,
// would fire.
//
// Used on one thread, the one whose workers it keeps; its timer is made
// there on the first restart and deleted there when the thread finishes.
class PingDeadlineList
{
public:
    // A worker's place in the list: a member of the worker.
    class Entry
    {
    public:
        explicit Entry(TcpSocketWorker *worker) : m_worker(worker) {}

    private:
        friend class PingDeadlineList;
        TcpSocketWorker *m_worker;
        qint64 m_restartedAtMillis = 0;
        bool m_isListed = false;
        Entry *m_previous = nullptr;
        Entry *m_next = nullptr;
    };

    explicit PingDeadlineList(qint64 timeoutMillis);
    ~PingDeadlineList();
    PingDeadlineList(const PingDeadlineList &) = delete;
    PingDeadlineList &operator=(const PingDeadlineList &) = delete;

    // Starts the entry's count from now, whether it ran or not.
    void restart(Entry *entry);
    // Takes the entry out; nothing when it is not listed.
    void remove(Entry *entry);
    bool contains(const Entry *entry) const { return entry->m_isListed; }

private:
    void insertInOrder(Entry *entry);
    void onTick();

    qint64 m_timeoutMillis;
    Entry *m_front = nullptr;
    Entry *m_back = nullptr;
    GreenTimer *m_timer = nullptr;
};

} // namespace tcp_connection_impl
