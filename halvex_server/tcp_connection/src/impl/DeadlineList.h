#pragma once

#include <QtGlobal>

class GreenTimer;

namespace tcp_connection_impl {

class TcpSocketWorker;

// Deadlines of one kind (the ping timeout, the login, a stalled write) of
// the socket workers of one thread, kept by one timer instead of one per
// connection: a quiet connection costs a list entry, not a timer object. A
// list is kept in the order of the deadlines; as the workers of a kind
// mostly get the same timeout, a new deadline goes to the back, so a
// (re)start costs O(1) and allocates nothing, and only the front can be
// due. On every tick of the thread's GreenTimerContext the workers at the
// front whose deadline has passed leave the list and are told (the list's
// handler): a worker is due exactly when a single-shot GreenTimer, started
// to run out at its deadline, would fire.
//
// Used on one thread, the one whose workers it keeps; its timer is made
// there on the first start and deleted there when the thread finishes.
class DeadlineList
{
public:
    using Handler = void (TcpSocketWorker::*)();

    // A worker's place in one list at a time: a member of the worker.
    class Entry
    {
    public:
        explicit Entry(TcpSocketWorker *worker) : m_worker(worker) {}

        // Takes the entry out of whichever list holds it.
        void leave();

    private:
        friend class DeadlineList;
        TcpSocketWorker *m_worker;
        DeadlineList *m_list = nullptr;
        qint64 m_dueMillis = 0;
        Entry *m_previous = nullptr;
        Entry *m_next = nullptr;
    };

    explicit DeadlineList(Handler onDue);
    ~DeadlineList();
    DeadlineList(const DeadlineList &) = delete;
    DeadlineList &operator=(const DeadlineList &) = delete;

    // The entry's deadline is dueMillis in Clock's monotonic time, in this
    // list, whatever it was and wherever it was before; one already past is
    // due at the next tick.
    void startUntil(Entry *entry, qint64 dueMillis);
    // Takes the entry out; nothing when this list does not hold it.
    void remove(Entry *entry);
    bool contains(const Entry *entry) const { return entry->m_list == this; }

private:
    void insertInOrder(Entry *entry);
    void onTick();

    Handler m_onDue;
    Entry *m_front = nullptr;
    Entry *m_back = nullptr;
    GreenTimer *m_timer = nullptr;
};

} // namespace tcp_connection_impl
