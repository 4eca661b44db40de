#include "TcpConnectionFinder.h"

#include "HalvexServer.h"
#include "UserLookup.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnectionPool.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace halvex_server_core {

using tcp_connection::TcpConnection;
using tcp_connection::TcpConnectionList;

namespace {

QList<qint64> ascendingWithoutRepeats(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace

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
    // Administrators hear of every user.
    userIds.append(administratorsWithSessions());
    return ofUsers(ascendingWithoutRepeats(userIds));
}

// Only administrators with a session can be told anything. With a few users
// online each one's record is read; with more, one pass over every user's
// role costs less than a record per online user, which at every login of a
// crowd coming back made the logins quadratic.
QList<qint64> TcpConnectionFinder::administratorsWithSessions() const
{
    const UserLookup *lookup = m_server->userLookup();
    const UserSessionPool *sessions = m_server->userSessionPool();
    QList<qint64> administratorIds;
    // There are at least as many sessions as users online.
    if (sessions->userSessionCount() <= onlineUsersReadOneByOne) {
        for (qint64 userId : sessions->userIdsWithSessions()) {
            if (lookup->isAdministrator(userId))
                administratorIds.append(userId);
        }
        return administratorIds;
    }
    for (qint64 userId : lookup->administratorUserIds()) {
        if (sessions->hasUserSessions(userId))
            administratorIds.append(userId);
    }
    return administratorIds;
}

// A user with a session hears of the listed users of the rooms he is in, an
// administrator of all of them. Recipients are first grouped by the listed
// rooms they are in, which costs a look at each member of those rooms; the
// users each group may see are then worked out once per group.
QList<TcpConnectionFinder::Audience>
TcpConnectionFinder::audiencesToNotifyAbout(const QList<qint64> &userIds) const
{
    const UserLookup *lookup = m_server->userLookup();
    QHash<qint64, QList<qint64>> listedUserIdsByRoomId;
    QList<qint64> userIdsInNoRoom;
    for (qint64 userId : userIds) {
        const QList<qint64> roomIds = lookup->roomIdsByUserId(userId);
        if (roomIds.isEmpty())
            userIdsInNoRoom.append(userId);
        for (qint64 roomId : roomIds)
            listedUserIdsByRoomId[roomId].append(userId);
    }
    UserIdsByIds recipientIdsByAboutUserIds;
    const UserIdsByIds groups = recipientIdsByListedRoomIds(listedUserIdsByRoomId);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        // An administrator's key is empty: no member's is.
        QList<qint64> aboutUserIds = group.key().isEmpty() ? userIds : QList<qint64>();
        for (qint64 roomId : group.key())
            aboutUserIds.append(listedUserIdsByRoomId.value(roomId));
        recipientIdsByAboutUserIds[ascendingWithoutRepeats(aboutUserIds)].append(group.value());
    }
    // A user in no room still hears of himself on his other devices, as
    // ofUsersToNotifyAbout has it; an administrator hears of him already.
    const QList<qint64> administratorIds = groups.value({});
    for (qint64 userId : std::as_const(userIdsInNoRoom)) {
        if (m_server->userSessionPool()->hasUserSessions(userId) && !administratorIds.contains(userId))
            recipientIdsByAboutUserIds[{userId}].append(userId);
    }
    QList<Audience> audiences;
    for (auto group = recipientIdsByAboutUserIds.cbegin(); group != recipientIdsByAboutUserIds.cend();
         ++group)
        audiences.append(Audience {group.key(), ofUsers(ascendingWithoutRepeats(group.value()))});
    return audiences;
}

// The users with sessions by the listed rooms they are in; administrators
// under the empty list.
TcpConnectionFinder::UserIdsByIds TcpConnectionFinder::recipientIdsByListedRoomIds(
        const QHash<qint64, QList<qint64>> &listedUserIdsByRoomId) const
{
    const UserLookup *lookup = m_server->userLookup();
    const UserSessionPool *sessions = m_server->userSessionPool();
    // Rooms are appended in one order for everybody: alike lists are equal.
    QHash<qint64, QList<qint64>> listedRoomIdsByMemberId;
    for (auto room = listedUserIdsByRoomId.cbegin(); room != listedUserIdsByRoomId.cend(); ++room) {
        for (qint64 memberId : lookup->userIdsByRoomId(room.key())) {
            if (sessions->hasUserSessions(memberId))
                listedRoomIdsByMemberId[memberId].append(room.key());
        }
    }
    UserIdsByIds recipientIds;
    for (qint64 administratorId : administratorsWithSessions()) {
        recipientIds[{}].append(administratorId);
        listedRoomIdsByMemberId.remove(administratorId);
    }
    for (auto member = listedRoomIdsByMemberId.cbegin(); member != listedRoomIdsByMemberId.cend();
         ++member)
        recipientIds[member.value()].append(member.key());
    return recipientIds;
}

} // namespace halvex_server_core
