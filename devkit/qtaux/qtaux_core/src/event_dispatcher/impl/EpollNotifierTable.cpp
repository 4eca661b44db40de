/*
 * Tracks the socket notifiers of one epoll set. m_descriptors maps each descriptor to one slot per
 * notifier type (read, write, exception), and the epoll interest of a descriptor is the union of
 * its filled slots. add and remove turn a change in that union into the matching epoll_ctl call.
 * activate delivers SockAct to the slots that match the reported readiness. Each slot carries a
 * pass stamp, so a slot is activated at most once for a given pass number.
 */
#include "event_dispatcher/impl/EpollNotifierTable.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <sys/epoll.h>

namespace qtaux_core_event_dispatcher_impl {

namespace {

constexpr int kNotifierTypes = 3;

// What each notifier type (read, write, exception) asks epoll for, and the
// readiness that activates it: a hang-up or an error wakes them all, as
// poll() would.
constexpr quint32 kInterestByType[kNotifierTypes] = {EPOLLIN, EPOLLOUT, EPOLLPRI};
constexpr quint32 kFailure = EPOLLHUP | EPOLLERR;

const char *notifierTypeName(int type)
{
    static const char *const names[kNotifierTypes] = {"read", "write", "exception"};
    // Callers pass only a type already checked to be 0..2.
    return names[type];
}

} // namespace

EpollNotifierTable::EpollNotifierTable(int epollFd)
    : m_epollFd(epollFd)
{
}

bool EpollNotifierTable::add(QSocketNotifier *notifier)
{
    const int fd = int(notifier->socket());
    const int type = int(notifier->type());
    // The type is used directly as an index, following QSocketNotifier's Read, Write, Exception
    // order.
    if (fd < 0 || type < 0 || type >= kNotifierTypes) {
        qWarning("EpollEventDispatcher: cannot watch invalid socket %d", fd);
        return false;
    }
    // operator[] creates an empty entry for a new descriptor; the failure path below erases it
    // again.
    Descriptor &descriptor = m_descriptors[fd];
    Slot &slot = descriptor.byType[type];
    if (slot.notifier) {
        qWarning("EpollEventDispatcher: socket %d already has a %s notifier", fd,
                 notifierTypeName(type));
        return false;
    }
    const quint32 oldInterest = interestOf(descriptor);
    // The slot is stamped with m_pass; activateSlot skips any slot whose stamp is not below the
    // pass it is given.
    slot = {notifier, m_pass};
    if (updateRegistration(fd, oldInterest, interestOf(descriptor)))
        return true;
    // On failure the slot is emptied, and the descriptor is dropped only when no other notifier
    // still uses it.
    slot = {};
    if (interestOf(descriptor) == 0)
        m_descriptors.erase(fd);
    return false;
}

void EpollNotifierTable::remove(QSocketNotifier *notifier)
{
    const int fd = int(notifier->socket());
    const int type = int(notifier->type());
    const auto it = m_descriptors.find(fd);
    // Does nothing unless this exact notifier holds the slot, so a duplicate refused by add is
    // ignored here too.
    if (it == m_descriptors.end() || type < 0 || type >= kNotifierTypes
        || it->second.byType[type].notifier != notifier)
        return;
    const quint32 oldInterest = interestOf(it->second);
    it->second.byType[type] = {};
    const quint32 newInterest = interestOf(it->second);
    // Any failure is already reported as a warning, and the slot is cleared regardless.
    updateRegistration(fd, oldInterest, newInterest);
    if (newInterest == 0)
        m_descriptors.erase(it);
}

int EpollNotifierTable::activate(int fd, quint32 epollEvents, quint64 pass)
{
    int sent = 0;
    for (int type = 0; type < kNotifierTypes; ++type) {
        // For example, EPOLLHUP alone matches all three masks, so every filled slot is activated;
        // EPOLLIN alone reaches only the read slot.
        if ((epollEvents & (kInterestByType[type] | kFailure)) && activateSlot(fd, type, pass))
            ++sent;
    }
    return sent;
}

quint32 EpollNotifierTable::interestOf(const Descriptor &descriptor)
{
    quint32 interest = 0;
    for (int type = 0; type < kNotifierTypes; ++type) {
        if (descriptor.byType[type].notifier)
            interest |= kInterestByType[type];
    }
    return interest;
}

bool EpollNotifierTable::updateRegistration(int fd, quint32 oldInterest, quint32 newInterest)
{
    // Skips the system call when, for example, a remove finds nothing to change.
    if (oldInterest == newInterest)
        return true;
    epoll_event event {};
    event.events = newInterest;
    // Stores the descriptor as the key, which waitAndActivate hands back to activate.
    event.data.u64 = quint64(fd);
    // For example, 0 to EPOLLIN is an ADD, EPOLLIN to EPOLLIN|EPOLLOUT a MOD, and EPOLLOUT to 0 a
    // DEL.
    int op = oldInterest == 0 ? EPOLL_CTL_ADD : (newInterest == 0 ? EPOLL_CTL_DEL : EPOLL_CTL_MOD);
    if (epoll_ctl(m_epollFd, op, fd, &event) == 0)
        return true;
    // A descriptor closed while watched has left the epoll set by itself, and
    // its number may be in use again: register what is wanted now.
    if (op == EPOLL_CTL_DEL && (errno == ENOENT || errno == EBADF))
        return true;
    // MOD fails with ENOENT when the watched descriptor was closed, so the interest is added again
    // as a new registration.
    if (op == EPOLL_CTL_MOD && errno == ENOENT) {
        op = EPOLL_CTL_ADD;
        if (epoll_ctl(m_epollFd, op, fd, &event) == 0)
            return true;
    }
    qWarning("EpollEventDispatcher: cannot watch socket %d: %s", fd, strerror(errno));
    return false;
}

bool EpollNotifierTable::activateSlot(int fd, int type, quint64 pass)
{
    // Looked up afresh for each type: the previous handler may have removed
    // the notifier, or the whole descriptor.
    const auto it = m_descriptors.find(fd);
    if (it == m_descriptors.end())
        return false;
    Slot &slot = it->second.byType[type];
    // A stamp at or above the pass means the slot was served in this pass, or was added during it.
    if (!slot.notifier || slot.since >= pass)
        return false;
    // Stamped before sending, so a nested event loop inside the handler does not deliver the same
    // readiness a second time.
    slot.since = pass;
    QEvent event(QEvent::SockAct);
    QCoreApplication::sendEvent(slot.notifier, &event);
    return true;
}

} // namespace qtaux_core_event_dispatcher_impl
