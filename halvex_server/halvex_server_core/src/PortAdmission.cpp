#include "PortAdmission.h"

#include "PeerSource.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>

namespace halvex_server_core {

using tcp_connection::TcpConnection;
using tcp_connection::TcpConnectionPool;

namespace {

constexpr int admissionLogLinesPerWindow = 5;
constexpr qint64 admissionLogWindowMillis = 60 * 1000;

QHostAddress peerAddressOf(const QObject *connection)
{
    if (const auto *tcpConnection = qobject_cast<const TcpConnection *>(connection))
        return tcpConnection->peerAddress();
    if (const auto *socket = qobject_cast<const QAbstractSocket *>(connection))
        return socket->peerAddress();
    return {};
}

} // namespace

PortAdmission::PortAdmission(const PortAdmissionLimits &limits, qint64 openFilesLimit,
                             TcpConnectionPool *connectionPool, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_openFilesLimit(openFilesLimit)
    , m_admission(limits.resolved(openFilesLimit, 0),
                  [this](QObject *connection) { evict(connection); })
    , m_refusalLog(admissionLogLinesPerWindow, admissionLogWindowMillis)
    , m_evictionLog(admissionLogLinesPerWindow, admissionLogWindowMillis)
{
    connect(connectionPool, &TcpConnectionPool::userSessionIdSet, this,
            [this](TcpConnection *connection) { release(connection); });
    connect(connectionPool, &TcpConnectionPool::connectionIsAboutToBeDestroyed, this,
            [this](TcpConnection *connection) { release(connection); });
}

bool PortAdmission::admit(QTcpSocket *socket)
{
    const QHostAddress address = socket->peerAddress();
    if (m_admission.admit(socket, peerSourceKey(address)))
        return true;
    logRefusal(address);
    // Nobody else has seen it yet.
    delete socket;
    return false;
}

void PortAdmission::onEnded(QObject *connection)
{
    release(connection);
}

// Told by a child of the socket, which goes with it: the WebSocket library
// cuts every connection to the socket's own signals when it takes it up.
void PortAdmission::onHandedToHttp(QTcpSocket *socket)
{
    if (!m_admission.contains(socket))
        return;
    // Its peer left on the way: the descriptor is closed already, while the
    // HTTP side still answers what came before, into the void.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        release(socket);
        return;
    }
    auto *endMarker = new QObject(socket);
    connect(endMarker, &QObject::destroyed, this, [this, socket] {
        m_endMarkers.remove(socket);
        m_admission.release(socket);
    });
    m_endMarkers.insert(socket, endMarker);
}

void PortAdmission::onHandedToConnection(QTcpSocket *socket, TcpConnection *connection)
{
    m_admission.replace(socket, connection);
}

void PortAdmission::onAuthenticated(QObject *connection)
{
    release(connection);
}

void PortAdmission::fitFaceCap(int cap)
{
    m_smallestFaceCap = m_smallestFaceCap > 0 ? qMin(m_smallestFaceCap, cap) : cap;
    m_admission.setLimits(m_limits.resolved(m_openFilesLimit, m_smallestFaceCap));
}

void PortAdmission::onDescriptorsExhausted()
{
    m_admission.evictOldest();
}

void PortAdmission::logLimits() const
{
    qInfo().noquote() << "Connections not logged in yet: at most" << limits().maxPerSource
                      << "from one source (an IPv4 address or an IPv6 /64 network) and"
                      << limits().maxTotal << "in all; open files limit:" << m_openFilesLimit;
}

int PortAdmission::unauthenticatedCountOf(const QHostAddress &address) const
{
    return m_admission.countOf(peerSourceKey(address));
}

void PortAdmission::release(QObject *connection)
{
    m_admission.release(connection);
    dropEndMarker(connection);
}

// Out of the admission already; the socket's holder deletes it once it
// hears of the abort.
void PortAdmission::evict(QObject *connection)
{
    dropEndMarker(connection);
    if (m_evictionLog.mayLog()) {
        m_evictionLog.takeLinesLeftOut();
        qWarning().noquote() << "The connection from" << peerAddressOf(connection).toString()
                             << "that waited longest to log in is closed to make room; closed so far:"
                             << m_admission.evictedCount();
    }
    if (auto *tcpConnection = qobject_cast<TcpConnection *>(connection))
        tcpConnection->abort();
    else if (auto *socket = qobject_cast<QAbstractSocket *>(connection))
        socket->abort();
}

void PortAdmission::dropEndMarker(QObject *connection)
{
    QObject *endMarker = m_endMarkers.take(connection);
    if (!endMarker)
        return;
    disconnect(endMarker, nullptr, this, nullptr);
    delete endMarker;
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
