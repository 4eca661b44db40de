/*
 * Keeps two indexes of the pool's connections, by connection id and by bound user session, in step
 * with what the connections report, and turns those reports into the pool's signals. A connection
 * enters the id index on creation and the session index when its session id is set. It leaves both
 * only after listeners of connectionIsAboutToBeDestroyed have seen it there.
 */
#include "TcpConnectionPool.h"

#include "OutgoingMessageGate.h"
#include "TcpConnection.h"
#include "TcpConnectionLimits.h"

#include "MemoryBudget.h"

namespace tcp_connection {

TcpConnectionPool::TcpConnectionPool(QObject *parent)
    : TcpConnectionPool(TcpConnectionLimits(),
                        std::make_shared<MemoryBudget>(MemoryBudget::defaultLimitBytes), parent)
{
}

TcpConnectionPool::TcpConnectionPool(const TcpConnectionLimits &limits,
                                     std::shared_ptr<MemoryBudget> memoryBudget, QObject *parent)
    : QObject(parent)
    , m_limits(std::make_shared<const TcpConnectionLimits>(limits))
    , m_memoryBudget(std::move(memoryBudget))
    , m_outgoingMessageGate(new OutgoingMessageGate(this))
{
    // Wired before any listener can connect, so the gate forgets a departing connection first, as
    // Qt calls slots in connection order.
    connect(this, &TcpConnectionPool::connectionIsAboutToBeDestroyed, m_outgoingMessageGate,
            &OutgoingMessageGate::forgetConnection);
}

TcpConnectionPool::~TcpConnectionPool()
{
    // The children go after this body: their last reports must not reach
    // indexes that are being torn down.
    for (TcpConnection *connection : std::as_const(m_connectionsById))
        connection->m_pool = nullptr;
    m_connectionsById.clear();
    m_connectionsByUserSessionId.clear();
}

TcpConnection *TcpConnectionPool::createConnection(QTcpSocket *socket)
{
    auto *connection = new TcpConnection(socket, this);
    // Indexed before the signal, so listeners of connectionCreated can already find it by id.
    m_connectionsById.insert(connection->connectionId(), connection);
    emit connectionCreated(connection);
    return connection;
}

TcpConnection *TcpConnectionPool::connectionById(const QByteArray &connectionId) const
{
    return m_connectionsById.value(connectionId);
}

TcpConnectionList TcpConnectionPool::connectionsByUserSessionId(const QByteArray &userSessionId) const
{
    // QMultiHash::values returns the most recently inserted value of a key first, which gives the
    // order the header promises.
    const QList<TcpConnection *> connections = m_connectionsByUserSessionId.values(userSessionId);
    return TcpConnectionList(connections.begin(), connections.end());
}

void TcpConnectionPool::onNetworkMessage(const client_server_protocol::NetworkMessage &networkMessage,
                                         TcpConnection *signalSender)
{
    emit this->networkMessage(networkMessage, signalSender);
}

void TcpConnectionPool::onUserSessionIdSet(TcpConnection *signalSender)
{
    // insert keeps the connections already under the key, so one session may be bound to several
    // connections.
    m_connectionsByUserSessionId.insert(signalSender->userSessionId(), signalSender);
    emit userSessionIdSet(signalSender);
}

void TcpConnectionPool::onConnectionIsAboutToBeDestroyed(TcpConnection *connection)
{
    emit connectionIsAboutToBeDestroyed(connection);
    m_connectionsById.remove(connection->connectionId());
    // remove(key, value) drops only this connection's pair and leaves the session's other
    // connections indexed.
    if (!connection->userSessionId().isEmpty())
        m_connectionsByUserSessionId.remove(connection->userSessionId(), connection);
    emit connectionDestroyed();
}

} // namespace tcp_connection

#include "moc_TcpConnectionPool.cpp"
