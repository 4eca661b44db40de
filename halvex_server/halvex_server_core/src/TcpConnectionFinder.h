#pragma once

#include "TcpConnectionList.h"

#include <QByteArray>
#include <QHash>
#include <QList>

namespace halvex_server_core {

class HalvexServer;

// To which connections must this go? Made on the spot; asks the pools and
// the user lookup afresh on every call. A session contributes at most one
// connection, the one bound to it last; unknown sessions, users and rooms
// give empty lists.
class TcpConnectionFinder
{
public:
    // Connections that are to hear of the same users, and those users.
    struct Audience
    {
        // Ascending.
        QList<qint64> aboutUserIds;
        // In ascending user id order.
        tcp_connection::TcpConnectionList connections;
    };

    explicit TcpConnectionFinder(HalvexServer *server);

    tcp_connection::TcpConnectionList byUserSessionId(const QByteArray &userSessionId) const;
    tcp_connection::TcpConnectionList ofAllUserSessions() const;
    tcp_connection::TcpConnectionList ofUser(qint64 userId) const;
    // Each connection once, in the order of first appearance.
    tcp_connection::TcpConnectionList ofUsers(const QList<qint64> &userIds) const;
    tcp_connection::TcpConnectionList ofRoomMembers(qint64 roomId) const;
    tcp_connection::TcpConnectionList ofUsersWithMutualRooms(qint64 userId) const;
    // Those who share a room with the user, and every administrator, in
    // ascending user id order.
    tcp_connection::TcpConnectionList ofUsersToNotifyAbout(qint64 userId) const;
    // For news of several users at once: every connection that
    // ofUsersToNotifyAbout gives for any of them, in the one audience that
    // names all the users it gives it for; connections that are to hear of
    // the same users share an audience. The cost grows with the size of the
    // users' rooms and the number of users with sessions, not with their
    // product.
    QList<Audience> audiencesToNotifyAbout(const QList<qint64> &userIds) const;

private:
    using UserIdsByIds = QHash<QList<qint64>, QList<qint64>>;

    // Up to this many users online, each one's record tells whether he is an
    // administrator; above, every user's role is read at once.
    static constexpr qsizetype onlineUsersReadOneByOne = 32;

    // In no particular order.
    QList<qint64> administratorsWithSessions() const;

    UserIdsByIds
    recipientIdsByListedRoomIds(const QHash<qint64, QList<qint64>> &listedUserIdsByRoomId) const;

    HalvexServer *m_server;
};

} // namespace halvex_server_core
