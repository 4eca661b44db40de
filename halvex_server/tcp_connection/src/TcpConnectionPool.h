#pragma once

#include "TcpConnectionList.h"

#include <QHash>
#include <QMultiHash>
#include <QObject>

#include <memory>

class MemoryBudget;
class QTcpSocket;

namespace client_server_protocol {
class NetworkMessage;
}

namespace tcp_connection {

class OutgoingMessageGate;
class TcpConnection;
struct TcpConnectionLimits;

// Owns every live binary-protocol connection, finds them by connection id
// and by the user session bound to them, forwards their messages through one
// signal and deletes a connection once its peer is gone. Its connections
// hold their clients to its limits, and what they hold for them draws from
// its memory budget.
class TcpConnectionPool : public QObject
{
    Q_OBJECT

public:
    // The default limits and a budget of its own of their default size.
    explicit TcpConnectionPool(QObject *parent);
    // The budget may be shared with the owner's other connections.
    TcpConnectionPool(const TcpConnectionLimits &limits, std::shared_ptr<MemoryBudget> memoryBudget,
                      QObject *parent);
    ~TcpConnectionPool() override;

    const std::shared_ptr<const TcpConnectionLimits> &limits() const { return m_limits; }
    const std::shared_ptr<MemoryBudget> &memoryBudget() const { return m_memoryBudget; }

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

    // Shared with the workers, which may outlive the pool.
    std::shared_ptr<const TcpConnectionLimits> m_limits;
    std::shared_ptr<MemoryBudget> m_memoryBudget;
    OutgoingMessageGate *m_outgoingMessageGate;
    QHash<QByteArray, TcpConnection *> m_connectionsById;
    QMultiHash<QByteArray, TcpConnection *> m_connectionsByUserSessionId;
};

} // namespace tcp_connection
