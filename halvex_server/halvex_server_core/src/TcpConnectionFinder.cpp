#include "TcpConnectionFinder.h"

#include "HalvexServer.h"
#include "UserLookup.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnectionPool.h"

#include <QSet>

#include <algorithm>

namespace halvex_server_core {

using tcp_connection::TcpConnection;
using tcp_connection::TcpConnectionList;

TcpConnectionFinder::TcpConnectionFinder(HalvexServer *server)
    : m_server(server)
{
}

TcpConnectionList TcpConnectionFinder::byUserSessionId(const QByteArray &userSessionId) const
{
    if (!m_server->userSessionPool()->userSessionById(userSessionId))
        return {};
    const TcpConnectionList connections
            = m_server->tcpConnectionPool()->connectionsByUserSessionId(userSessionId);
    if (connections.isEmpty())
        return {};
    return {connections.first()};
}

TcpConnectionList TcpConnectionFinder::ofAllUserSessions() const
{
    TcpConnectionList result;
    for (const UserSession *session : m_server->userSessionPool()->allUserSessions())
        result.append(byUserSessionId(session->userSessionId()));
    return result;
}

TcpConnectionList TcpConnectionFinder::ofUser(qint64 userId) const
{
    TcpConnectionList result;
    for (const UserSession *session : m_server->userSessionPool()->userSessionsByUserId(userId))
        result.append(byUserSessionId(session->userSessionId()));
    return result;
}

TcpConnectionList TcpConnectionFinder::ofUsers(const QList<qint64> &userIds) const
{
    TcpConnectionList result;
    QSet<const TcpConnection *> seen;
    for (qint64 userId : userIds) {
        for (TcpConnection *connection : ofUser(userId)) {
            if (!seen.contains(connection)) {
                seen.insert(connection);
                result.append(connection);
            }
        }
    }
    return result;
}

TcpConnectionList TcpConnectionFinder::ofRoomMembers(qint64 roomId) const
{
    return ofUsers(m_server->userLookup()->userIdsByRoomId(roomId));
}

TcpConnectionList TcpConnectionFinder::ofUsersWithMutualRooms(qint64 userId) const
{
    return ofUsers(m_server->userLookup()->userIdsByMutualRooms(userId));
}

TcpConnectionList TcpConnectionFinder::ofUsersToNotifyAbout(qint64 userId) const
{
    const UserLookup *lookup = m_server->userLookup();
    QList<qint64> userIds = lookup->userIdsByMutualRooms(userId);
    // Administrators hear of every user. Only connected ones can be told, so
    // only their sessions are looked at: asking for all administrators would
    // read every user at every event (a bulk import of n users read n²).
    for (const UserSession *session : m_server->userSessionPool()->allUserSessions()) {
        if (lookup->isAdministrator(session->userId()))
            userIds.append(session->userId());
    }
    std::sort(userIds.begin(), userIds.end());
    userIds.erase(std::unique(userIds.begin(), userIds.end()), userIds.end());
    return ofUsers(userIds);
}

} // namespace halvex_server_core
