#pragma once

#include <QtGlobal>

#include <unordered_map>

class QSocketNotifier;

namespace qtaux_core_event_dispatcher_impl {

// The socket notifiers of one event dispatcher and their epoll registrations:
// one level-triggered registration per descriptor, whose event mask follows
// the notifiers (read, write, exception) enabled on it. Used on the
// dispatcher's thread only.
//
// Activation is counted in passes: a notifier gets an activation only from
// readiness seen by a pass that began after it was enabled and after its
// last activation. So a batch of epoll events stays safe to deliver while the
// handlers enable, disable or delete notifiers, or run a nested event loop
// that delivers some of them first.
class EpollNotifierTable
{
public:
    // epollFd stays owned by the caller and must outlive the table.
    explicit EpollNotifierTable(int epollFd);

    // False, with a warning, when the descriptor cannot be watched or already
    // has a notifier of that type.
    bool add(QSocketNotifier *notifier);
    // Nothing happens for a notifier that is not in the table.
    void remove(QSocketNotifier *notifier);

    // The number of the pass that is about to wait for readiness.
    quint64 beginPass() { return ++m_pass; }
    // Sends QEvent::SockAct to the notifiers of fd that the epoll events
    // concern: read on input, write on output, exception on priority data,
    // all of them on hang-up or error. Tells how many it sent.
    int activate(int fd, quint32 epollEvents, quint64 pass);

    bool isEmpty() const { return m_descriptors.empty(); }

private:
    struct Slot
    {
        QSocketNotifier *notifier = nullptr;
        quint64 since = 0;
    };

    struct Descriptor
    {
        Slot byType[3];
    };

    static quint32 interestOf(const Descriptor &descriptor);
    bool updateRegistration(int fd, quint32 oldInterest, quint32 newInterest);
    bool activateSlot(int fd, int type, quint64 pass);

    int m_epollFd;
    quint64 m_pass = 0;
    std::unordered_map<int, Descriptor> m_descriptors;
};

} // namespace qtaux_core_event_dispatcher_impl
