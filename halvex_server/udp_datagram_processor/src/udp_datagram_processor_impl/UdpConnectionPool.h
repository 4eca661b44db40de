#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>

namespace udp_datagram_processor_impl {

class UdpConnection;

// Owns the UDP connections, one per user session, found by user, by session
// id and by session id hash; a connection is in all three indexes or none.
// Relay thread only.
class UdpConnectionPool : public QObject
{
    Q_OBJECT

public:
    explicit UdpConnectionPool(QObject *parent);
    ~UdpConnectionPool() override;

    // A second connection for the same session id is refused (logged).
    void createUdpConnection(qint64 userId, const QByteArray &userSessionId,
                             const QByteArray &userSessionIdHash);
    void deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId);

    // Null or empty when unknown.
    UdpConnection *udpConnectionByUserSessionId(const QByteArray &userSessionId) const;
    UdpConnection *udpConnectionByUserSessionIdHash(const QByteArray &userSessionIdHash) const;
    QList<UdpConnection *> udpConnectionsByUserId(qint64 userId) const;

private:
    QMultiHash<qint64, UdpConnection *> m_udpConnectionsByUserId;
    QHash<QByteArray, UdpConnection *> m_udpConnectionsByUserSessionId;
    QHash<QByteArray, UdpConnection *> m_udpConnectionsByUserSessionIdHash;
};

} // namespace udp_datagram_processor_impl
