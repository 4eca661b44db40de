#pragma once

#include "TcpConnectionList.h"

#include <QByteArray>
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

private:
    HalvexServer *m_server;
};

} // namespace halvex_server_core
