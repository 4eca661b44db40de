#include "RoomRecipientIndex.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"
#include "UserLookup.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "engine/Engine.h"

namespace halvex_server_core {

using tcp_connection::TcpConnection;
using tcp_connection::TcpConnectionList;
using tcp_connection::TcpConnectionPool;

RoomRecipientIndex::RoomRecipientIndex(HalvexServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    UserSessionPool *sessions = server->userSessionPool();
    connect(sessions, &UserSessionPool::userSessionCreated, this,
            [this](UserSession *session) { forgetRoomsOfUser(session->userId()); });
    connect(sessions, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &RoomRecipientIndex::onUserSessionGoing);
    // At shutdown the sessions, then the connections, go without a signal.
    connect(sessions, &QObject::destroyed, this, &RoomRecipientIndex::forgetAll);
    TcpConnectionPool *connections = server->tcpConnectionPool();
    // A session's newest connection is the one that hears its rooms' news.
    connect(connections, &TcpConnectionPool::userSessionIdSet, this,
            [this](TcpConnection *connection) {
                forgetRoomsOfSessionUser(connection->userSessionId());
            });
    connect(connections, &TcpConnectionPool::connectionIsAboutToBeDestroyed, this,
            &RoomRecipientIndex::onConnectionGoing);
    connect(server, &HalvexServer::userToRoomRelationsChangedUnannounced, this,
            &RoomRecipientIndex::forgetAll);
    connect(server->engine(), &engine::Engine::writesRolledBack, this,
            &RoomRecipientIndex::forgetAll);
}

TcpConnectionList::Grouped RoomRecipientIndex::ofRoomMembers(qint64 roomId)
{
    return entryOf(roomId).recipients;
}

QList<UserSession *> RoomRecipientIndex::sessionsWithDeviceToken(qint64 roomId)
{
    return entryOf(roomId).sessionsWithDeviceToken;
}

const RoomRecipientIndex::Entry &RoomRecipientIndex::entryOf(qint64 roomId)
{
    const auto found = m_entriesByRoomId.constFind(roomId);
    if (found != m_entriesByRoomId.cend())
        return *found;
    Entry entry;
    entry.memberIds = m_server->userLookup()->userIdsByRoomId(roomId);
    entry.recipients
        = TcpConnectionList::Grouped(TcpConnectionFinder(m_server).ofUsers(entry.memberIds));
    // From the members already read: a session has one user, so none repeats.
    for (qint64 memberId : std::as_const(entry.memberIds)) {
        for (UserSession *session : m_server->userSessionPool()->userSessionsByUserId(memberId)) {
            if (!session->clientDeviceToken().isEmpty())
                entry.sessionsWithDeviceToken.append(session);
        }
        m_roomIdsByMemberId[memberId].append(roomId);
    }
    return *m_entriesByRoomId.insert(roomId, entry);
}

void RoomRecipientIndex::forgetRoom(qint64 roomId)
{
    const Entry entry = m_entriesByRoomId.take(roomId);
    for (qint64 memberId : entry.memberIds) {
        const auto rooms = m_roomIdsByMemberId.find(memberId);
        if (rooms == m_roomIdsByMemberId.end())
            continue;
        rooms->removeOne(roomId);
        if (rooms->isEmpty())
            m_roomIdsByMemberId.erase(rooms);
    }
}

void RoomRecipientIndex::forgetAll()
{
    m_entriesByRoomId.clear();
    m_roomIdsByMemberId.clear();
}

void RoomRecipientIndex::forgetRoomsOfUser(qint64 userId)
{
    // A copy: forgetting a room changes the list.
    const QList<qint64> roomIds = m_roomIdsByMemberId.value(userId);
    for (qint64 roomId : roomIds)
        forgetRoom(roomId);
}

void RoomRecipientIndex::forgetRoomsOfSessionUser(const QByteArray &userSessionId)
{
    if (const UserSession *session = m_server->userSessionPool()->userSessionById(userSessionId))
        forgetRoomsOfUser(session->userId());
}

// Forgotten now and once more when the session is gone from the pool: a
// message sent in between makes the entry again with the session in it.
void RoomRecipientIndex::onUserSessionGoing(UserSession *session)
{
    const qint64 userId = session->userId();
    forgetRoomsOfUser(userId);
    connect(session, &QObject::destroyed, this, [this, userId] { forgetRoomsOfUser(userId); });
}

// The same for a connection. One whose session has gone already is in no
// entry: the finder only gives the connections of live sessions.
void RoomRecipientIndex::onConnectionGoing(TcpConnection *connection)
{
    const UserSession *session
        = m_server->userSessionPool()->userSessionById(connection->userSessionId());
    if (!session)
        return;
    const qint64 userId = session->userId();
    forgetRoomsOfUser(userId);
    connect(connection, &QObject::destroyed, this, [this, userId] { forgetRoomsOfUser(userId); });
}

} // namespace halvex_server_core

#include "moc_RoomRecipientIndex.cpp"
