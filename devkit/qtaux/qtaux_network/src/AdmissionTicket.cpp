/*
 * A connection's admission ticket lives as a direct child of whichever object holds the
 * connection, and static lookups find it there. An optional deadline timer ends the connection
 * either by the holder's own action or by aborting the socket.
 */
#include "AdmissionTicket.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QAbstractSocket>

#include <utility>

AdmissionTicket::AdmissionTicket(QObject *socket)
    : ConnectionSlot(socket)
{
}

AdmissionTicket *AdmissionTicket::of(const QObject *holder)
{
    // Only direct children are searched, so a ticket held by a child of the holder is not found. A
    // null holder gives null.
    return holder ? holder->findChild<AdmissionTicket *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void AdmissionTicket::giveBackOf(const QObject *holder)
{
    if (AdmissionTicket *ticket = of(holder))
        ticket->giveBack();
}

void AdmissionTicket::passTo(QObject *holder, Action end)
{
    // Reparenting ties the ticket's lifetime to the new holder.
    setParent(holder);
    m_end = std::move(end);
}

void AdmissionTicket::setDeadline(qint64 untilMillis, Action onExpired)
{
    if (!m_deadline) {
        // The timer is made on the first call only, and later calls reuse it.
        m_deadline = new GreenTimer(this);
        m_deadline->setSingleShot(true);
        connect(m_deadline, &GreenTimer::timeout, this, &AdmissionTicket::onDeadline);
    }
    m_onExpired = std::move(onExpired);
    // A deadline already past is clamped to an interval of 0, so the timer fires on the next turn
    // of the event loop.
    m_deadline->startWithInterval(
        qMax<qint64>(0, untilMillis - Clock::current().monotonicMillis()));
}

void AdmissionTicket::clearDeadline()
{
    if (m_deadline)
        m_deadline->stop();
    // Emptied so that a later deadline set without its own action falls back to ending the
    // connection.
    m_onExpired = {};
}

void AdmissionTicket::endConnection()
{
    clearDeadline();
    // The holder's own end, given with passTo, comes first. With none, the parent is aborted if it
    // is a socket.
    if (m_end)
        m_end();
    else if (auto *socket = qobject_cast<QAbstractSocket *>(parent()))
        socket->abort();
}

// The stage's handling may end the holder, and the ticket with it.
void AdmissionTicket::onDeadline()
{
    // The local copy keeps the action alive even if running it destroys the ticket.
    const Action onExpired = std::exchange(m_onExpired, {});
    if (onExpired)
        onExpired();
    else
        endConnection();
}

#include "moc_AdmissionTicket.cpp"
