#pragma once

#include "SharedNetworkMessage.h"

#include "storage/StorageFailureCause.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <memory>

class QTcpSocket;

namespace tcp_connection_impl {
class TcpSocketWorker;
}

namespace tcp_connection {

class OutgoingMessageGate;
class TcpConnectionList;
class TcpConnectionPool;

// One client connection of the binary protocol as the main thread sees it:
// a random id, the client's protocol version learnt at the handshake and the
// user session bound at login. Its socket lives on a socket worker thread;
// the two sides meet only through events posted to each other's thread, so
// messages to one connection are written in the order in which they were
// sent.
//
// It reports to its pool by direct calls, not signals: a server holds
// thousands of idle connections, and a signal connection costs each of them
// about a hundred bytes.
//
// Until its login it holds its socket's AdmissionTicket, when the socket
// has one, and with it the login deadline: the login timeout from the TLS
// handshake, stretched by a self-registration; past it the connection is
// closed. The login gives the ticket back.
class TcpConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int connectionIdSize = 16;

    // Takes the socket (and its ticket) and starts reading it on one of the
    // worker threads; the pool is the parent, and its gate holds what is
    // sent.
    TcpConnection(QTcpSocket *socket, TcpConnectionPool *pool);
    ~TcpConnection() override;

    const QByteArray &connectionId() const { return m_connectionId; }
    // -1 until the handshake; 0..0x7FFF after it.
    int clientProtocolVersion() const { return m_clientProtocolVersion; }
    void setClientProtocolVersion(int clientProtocolVersion);
    bool hasCompletedHandshake() const;
    // Empty until setUserSessionId.
    const QByteArray &userSessionId() const { return m_userSessionId; }
    // Binds the connection to a session once; an empty id, the same id again
    // or another id later is logged and changes nothing. The binding is the
    // login: the pool's userSessionIdSet tells of it.
    void setUserSessionId(const QByteArray &userSessionId);
    // Bound to a session: its client is known, and held to the bounds of a
    // client rather than those of a stranger (TcpConnectionLimits).
    bool isLoggedIn() const { return !m_userSessionId.isEmpty(); }
    // The client, not logged in yet, goes on with a self-registration: it
    // may take longer to log in (TcpConnectionLimits).
    void allowTimeForSelfRegistration();
    const QHostAddress &peerAddress() const { return m_peerAddress; }

    // Sends a copy; the caller keeps its message.
    void sendToClient(const client_server_protocol::NetworkMessage &networkMessage);
    // Sends the message itself; the connection takes it.
    void sendToClientWithDeletion(std::unique_ptr<client_server_protocol::NetworkMessage> networkMessage);
    // Sends a message that may go to other connections as well.
    //
    // Every message waits for the commit of the turn's writes (see
    // OutgoingMessageGate). Should they be rolled back instead, an answer
    // that reports success goes as the request's refusal with the failure's
    // text ("The server could not store the change: the disk is full"), a
    // refusal (a ServerErrorEvent too) goes as it is, and anything else is
    // dropped.
    void sendShared(const SharedNetworkMessage &networkMessage);
    // Sends the answer to a request that wrote nothing: it goes as it is
    // whatever becomes of the turn's writes.
    void sendReadAnswer(std::unique_ptr<client_server_protocol::NetworkMessage> answer);
    // Writes what was handed over before, then closes; the disconnection
    // follows as for a client that left. A client that reads none of it is
    // closed when its write stalls.
    void closeAfterPendingWrites();
    // Closes at once, dropping what waits to be sent; the disconnection
    // follows as for a client that left.
    void abort();

private:
    // Sends one message to many connections with one hand-over per thread.
    friend class TcpConnectionList;
    // Forgets its connections before they go with it.
    friend class TcpConnectionPool;
    // Reports what the client sent and when it left.
    friend class tcp_connection_impl::TcpSocketWorker;

    // What a held message becomes when the writes it waited for are rolled back.
    enum class RollBackRoad { Dropped, AsItIs, AsRefusal };

    void send(const SharedNetworkMessage &networkMessage, RollBackRoad road);
    static void postToEach(const TcpConnectionList &recipients,
                           const SharedNetworkMessage &networkMessage);
    static SharedNetworkMessage refusalInsteadOf(const client_server_protocol::NetworkMessage &answer,
                                                 storage::StorageFailureCause cause);
    void postToWorker(const SharedNetworkMessage &networkMessage);
    void onNetworkMessageCreated(const SharedNetworkMessage &networkMessage);
    void onDisconnectedFromHost();
    // The login deadline, counted from the handshake.
    void holdTicketOf(QTcpSocket *socket);
    void closeForLoginTimeout(qint64 timeoutMillis, const QString &circumstance);

    QByteArray m_connectionId;
    int m_clientProtocolVersion = -1;
    QByteArray m_userSessionId;
    // Null once the pool is being torn down.
    TcpConnectionPool *m_pool;
    tcp_connection_impl::TcpSocketWorker *m_worker;
    QHostAddress m_peerAddress;
    // When the TLS handshake completed, in Clock's monotonic time.
    qint64 m_handshakeMillis = 0;
    // Goes before the connections when its pool is torn down.
    QPointer<OutgoingMessageGate> m_outgoingMessageGate;
};

} // namespace tcp_connection
