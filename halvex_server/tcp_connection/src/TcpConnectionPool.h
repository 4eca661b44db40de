#pragma once

#include "TcpConnectionList.h"

#include <QHash>
#include <QMultiHash>
#include <QObject>

class QTcpSocket;

namespace client_server_protocol {
class NetworkMessage;
}

namespace tcp_connection {

class OutgoingMessageGate;
class TcpConnection;

// Owns every live binary-protocol connection, finds them by connection id
// and by the user session bound to them, forwards their messages through one
// signal and deletes a connection once its peer is gone.
class TcpConnectionPool : public QObject
{
    Q_OBJECT

public:
    explicit TcpConnectionPool(QObject *parent);
    ~TcpConnectionPool() override;

    // Takes the socket of a client that speaks the binary protocol.
    TcpConnection *createConnection(QTcpSocket *socket);
    // Null when absent.
    TcpConnection *connectionById(const QByteArray &connectionId) const;
    // Most recently bound first; empty when none.
    TcpConnectionList connectionsByUserSessionId(const QByteArray &userSessionId) const;
    int connectionCount() const { return int(m_connectionsById.size()); }
    // What every message to these connections passes; it holds nothing
    // until given a hold condition.
    OutgoingMessageGate *outgoingMessageGate() const { return m_outgoingMessageGate; }

signals:
    void connectionCreated(tcp_connection::TcpConnection *connection);
    // Listeners find the connection in both indexes already.
    void userSessionIdSet(tcp_connection::TcpConnection *connection);
    // Listeners still find the connection in both indexes.
    void connectionIsAboutToBeDestroyed(tcp_connection::TcpConnection *connection);
    // connectionCount() no longer counts it.
    void connectionDestroyed();
    void networkMessage(const client_server_protocol::NetworkMessage &networkMessage,
                        tcp_connection::TcpConnection *signalSender);

private:
    // Its connections report here directly.
    friend class TcpConnection;

    void onNetworkMessage(const client_server_protocol::NetworkMessage &networkMessage,
                          TcpConnection *signalSender);
    void onUserSessionIdSet(TcpConnection *signalSender);
    void onConnectionIsAboutToBeDestroyed(TcpConnection *connection);

    OutgoingMessageGate *m_outgoingMessageGate;
    QHash<QByteArray, TcpConnection *> m_connectionsById;
    QMultiHash<QByteArray, TcpConnection *> m_connectionsByUserSessionId;
};

} // namespace tcp_connection
