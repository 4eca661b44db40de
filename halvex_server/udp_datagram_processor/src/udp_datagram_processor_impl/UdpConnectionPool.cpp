/*
 * Creates, indexes and deletes the relay's UdpConnection objects, which it owns. Creation inserts
 * each connection into the user id, session id and session id hash indexes together, and deletion
 * takes it out of all three, so a lookup by any key sees the same set. Each new connection takes
 * the next channel number from a counter that runs for the whole process.
 */
#include "UdpConnectionPool.h"

#include "UdpConnection.h"

#include <QDebug>

namespace udp_datagram_processor_impl {

namespace {

// Channel numbers are never reused while the process runs.
qint32 nextAudioChannelId = 1;

} // namespace

UdpConnectionPool::UdpConnectionPool(QObject *parent)
    : QObject(parent)
{
}

UdpConnectionPool::~UdpConnectionPool()
{
    // Each connection appears exactly once in the session id index, so each is deleted once.
    qDeleteAll(m_udpConnectionsByUserSessionId);
}

void UdpConnectionPool::createUdpConnection(qint64 userId, const QByteArray &userSessionId,
                                            const QByteArray &userSessionIdHash)
{
    // Only the session id is checked: the first connection stays, and the repeated call is logged
    // and dropped.
    if (m_udpConnectionsByUserSessionId.contains(userSessionId)) {
        qCritical() << "This UdpConnectionPool contains UdpConnection with given userSessionId";
        return;
    }
    // Post-increment: the first connection gets channel 1, the next gets 2, and so on.
    auto *connection
            = new UdpConnection(userId, userSessionId, userSessionIdHash, nextAudioChannelId++);
    m_udpConnectionsByUserId.insert(userId, connection);
    m_udpConnectionsByUserSessionId.insert(userSessionId, connection);
    m_udpConnectionsByUserSessionIdHash.insert(userSessionIdHash, connection);
}

void UdpConnectionPool::deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId)
{
    UdpConnection *connection = m_udpConnectionsByUserSessionId.take(userSessionId);
    if (!connection) {
        qCritical() << "UdpConnection not found by userSessionId";
        return;
    }
    m_udpConnectionsByUserSessionIdHash.remove(connection->userSessionIdHash());
    // Removes only this key and value pair, so the user's other sessions stay indexed.
    m_udpConnectionsByUserId.remove(connection->userId(), connection);
    delete connection;
}

UdpConnection *UdpConnectionPool::udpConnectionByUserSessionId(const QByteArray &userSessionId) const
{
    return m_udpConnectionsByUserSessionId.value(userSessionId);
}

UdpConnection *
UdpConnectionPool::udpConnectionByUserSessionIdHash(const QByteArray &userSessionIdHash) const
{
    return m_udpConnectionsByUserSessionIdHash.value(userSessionIdHash);
}

QList<UdpConnection *> UdpConnectionPool::udpConnectionsByUserId(qint64 userId) const
{
    return m_udpConnectionsByUserId.values(userId);
}

} // namespace udp_datagram_processor_impl

#include "moc_UdpConnectionPool.cpp"
