/*
 * Bounds connections that have not logged in yet, per source and in all, through m_admission. Its
 * limits come from PortAdmissionLimits::resolved with the open files limit and the smallest cap
 * fitFaceCap has been given. admit creates an AdmissionTicket with each accepted socket and
 * releases it from the admission when the ticket signals givenBack. Evictions by the admission,
 * such as those evictOldest makes when descriptors run out, reach evict, which ends the ticket's
 * connection. Refusals and evictions are logged a few lines a minute at most, with the counts the
 * admission keeps.
 */
#include "PortAdmission.h"

#include "PeerSource.h"

#include "TcpConnection.h"

#include "AdmissionTicket.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>

namespace halvex_server_core {

using tcp_connection::TcpConnection;

namespace {

constexpr int admissionLogLinesPerWindow = 5;
constexpr qint64 admissionLogWindowMillis = 60 * 1000;

// Who holds the ticket: the socket, or the binary connection made of it.
QHostAddress peerAddressOf(const AdmissionTicket &ticket)
{
    // The holder is tried as a TcpConnection first, then as a socket; any other parent gives a
    // null address.
    if (const auto *tcpConnection = qobject_cast<const TcpConnection *>(ticket.parent()))
        return tcpConnection->peerAddress();
    if (const auto *socket = qobject_cast<const QAbstractSocket *>(ticket.parent()))
        return socket->peerAddress();
    return {};
}

} // namespace

PortAdmission::PortAdmission(const PortAdmissionLimits &limits, qint64 openFilesLimit,
                             QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_openFilesLimit(openFilesLimit)
    , m_admission(limits.resolved(openFilesLimit, 0),
                  [this](QObject *ticket) { evict(static_cast<AdmissionTicket *>(ticket)); })
    , m_refusalLog(admissionLogLinesPerWindow, admissionLogWindowMillis)
    , m_evictionLog(admissionLogLinesPerWindow, admissionLogWindowMillis)
{
}

// Tickets stay on this thread: they are given back here, at once.
AdmissionTicket *PortAdmission::admit(QTcpSocket *socket)
{
    const QHostAddress address = socket->peerAddress();
    auto *ticket = new AdmissionTicket(socket);
    // The ticket is made before the check so the admission can hold it, and it is deleted again
    // when the source or total is full.
    if (!m_admission.admit(ticket, peerSourceKey(address))) {
        delete ticket;
        logRefusal(address);
        return nullptr;
    }
    // With this as the context, the connection lasts only while PortAdmission does, so release
    // never runs on a destroyed admission.
    connect(ticket, &ConnectionSlot::givenBack, this,
            [this, ticket] { m_admission.release(ticket); });
    return ticket;
}

void PortAdmission::fitFaceCap(int cap)
{
    // 0 means no cap seen yet, and after that the smallest is kept: caps 500, 200 and 800 leave
    // 200.
    m_smallestFaceCap = m_smallestFaceCap > 0 ? qMin(m_smallestFaceCap, cap) : cap;
    m_admission.setLimits(m_limits.resolved(m_openFilesLimit, m_smallestFaceCap));
}

void PortAdmission::onDescriptorsExhausted()
{
    m_admission.evictOldest();
}

void PortAdmission::logLimits() const
{
    qInfo().noquote() << QStringLiteral("Connections not logged in yet: at most %1 from one source "
                                        "(an IPv4 address or an IPv6 /64 network) and %2 in all, "
                                        "their first bytes within %3 ms of their acceptance; open "
                                        "files limit: %4")
                             .arg(limits().maxPerSource)
                             .arg(limits().maxTotal)
                             .arg(PortAdmissionLimits::firstBytesTimeoutMillis)
                             .arg(m_openFilesLimit);
}

int PortAdmission::unauthenticatedCountOf(const QHostAddress &address) const
{
    // Keyed as admit keys it, so any address counts everything from its IPv6 /64.
    return m_admission.countOf(peerSourceKey(address));
}

// Out of the admission already; the ticket goes with its holder, which
// hears of the end as of any other.
void PortAdmission::evict(AdmissionTicket *ticket)
{
    if (m_evictionLog.mayLog()) {
        m_evictionLog.takeLinesLeftOut();
        qWarning().noquote()
            << "The connection from" << peerAddressOf(*ticket).toString()
            << "that waited longest to log in is closed to make room; closed so far:"
            << m_admission.evictedCount();
    }
    // The eviction is logged before the ticket ends its connection, since ending it may take the
    // ticket away with its holder.
    ticket->endConnection();
}

void PortAdmission::logRefusal(const QHostAddress &address)
{
    if (!m_refusalLog.mayLog())
        return;
    m_refusalLog.takeLinesLeftOut();
    qWarning().noquote() << "Connection from" << address.toString() << "refused: its source has"
                         << limits().maxPerSource
                         << "connections that have not logged in yet; refused so far:"
                         << m_admission.refusedCount();
}

} // namespace halvex_server_core

#include "moc_PortAdmission.cpp"
