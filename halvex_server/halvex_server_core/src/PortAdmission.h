#pragma once

#include "PortAdmissionLimits.h"

#include "ConnectionAdmission.h"

#include "prime/LogLineBudget.h"

#include <QHash>
#include <QObject>

class QHostAddress;
class QTcpSocket;

namespace tcp_connection {
class TcpConnection;
class TcpConnectionPool;
} // namespace tcp_connection

namespace halvex_server_core {

// Keeps the TLS port's descriptors for the clients that prove who they are.
// Every accepted socket is admitted or refused at once (ConnectionAdmission
// under PortAdmissionLimits, sources by peerSourceKey) and counts from then
// on, in its TLS handshake, while its first bytes are sniffed and on
// whatever face it ends up, until it logs in or authenticates: a binary
// connection binds a session (a login, or a session taken up again); an
// HTTP connection brings valid credentials or logs in through the Web API;
// a WebSocket upgrade is accepted for its session. Or until it ends.
//
// A refused socket is closed at once. An evicted one is aborted: a binary
// connection by its worker thread, the others here. Refusals and
// evictions are counted and logged, a few lines a minute at most. The
// faces report each stage by the calls below; the binary connections'
// logins and ends are heard from their pool. Main thread only.
class PortAdmission : public QObject
{
    Q_OBJECT

public:
    PortAdmission(const PortAdmissionLimits &limits, qint64 openFilesLimit,
                  tcp_connection::TcpConnectionPool *connectionPool, QObject *parent);

    // A socket just accepted; false when its source holds its bound
    // already: the socket has then been closed and deleted.
    bool admit(QTcpSocket *socket);
    // The socket ended before it was handed on.
    void onEnded(QObject *connection);
    // The socket goes to the HTTP side, which ends it by deleting it; one
    // that has ended already counts no more.
    void onHandedToHttp(QTcpSocket *socket);
    // The binary connection made of the socket stands for it from now on.
    void onHandedToConnection(QTcpSocket *socket, tcp_connection::TcpConnection *connection);
    // An HTTP or WebSocket connection (its socket) proved who it is.
    void onAuthenticated(QObject *connection);
    // A face holds at most cap connections: unless the operator set it, the
    // bound per source is no more than an eighth of it.
    void fitFaceCap(int cap);
    // No descriptor was left for a connection: the one that has waited
    // longest to log in makes room.
    void onDescriptorsExhausted();
    void logLimits() const;

    const ConnectionAdmission::Limits &limits() const { return m_admission.limits(); }
    int unauthenticatedCount() const { return m_admission.count(); }
    int unauthenticatedCountOf(const QHostAddress &address) const;
    qint64 refusedCount() const { return m_admission.refusedCount(); }
    qint64 evictedCount() const { return m_admission.evictedCount(); }

private:
    void release(QObject *connection);
    void evict(QObject *connection);
    void dropEndMarker(QObject *connection);
    void logRefusal(const QHostAddress &address);

    PortAdmissionLimits m_limits;
    qint64 m_openFilesLimit;
    int m_smallestFaceCap = 0;
    ConnectionAdmission m_admission;
    // Children of the sockets on the HTTP side, destroyed with them.
    QHash<QObject *, QObject *> m_endMarkers;
    LogLineBudget m_refusalLog;
    LogLineBudget m_evictionLog;
};

} // namespace halvex_server_core
