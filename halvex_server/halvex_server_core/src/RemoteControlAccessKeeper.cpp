/*
 * Keeps, per room, the sorted list without repeats of the users allowed to control the owner
 * session's shared screen, and sends RemoteControlEnabledEvent to the users affected.
 * setRemoteControlEnabled and resetRoom change m_grants and then call followSessionsWhileGranting,
 * which connects to the session pool's created and about-to-be-destroyed signals only while some
 * room holds grants. A new session of another user receives, one event-loop turn later, the grants
 * of each room that names its user. The owner session's end withdraws every room.
 */
#include "RemoteControlAccessKeeper.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "messages/screen_sharing/RemoteControlEnabledEvent.h"

#include <algorithm>

namespace halvex_server_core {

using tcp_connection::TcpConnectionList;

namespace {

QList<qint64> sortedUnique(QList<qint64> ids)
{
    // Sorting first is needed both by std::unique, which only drops adjacent repeats, and by the
    // set_difference in removedIds.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

QList<qint64> removedIds(const QList<qint64> &oldIds, const QList<qint64> &newIds)
{
    // Both lists must be ascending; for old {3, 5, 8} and new {5, 9} the result is {3}.
    QList<qint64> removed;
    std::set_difference(oldIds.cbegin(), oldIds.cend(), newIds.cbegin(), newIds.cend(),
                        std::back_inserter(removed));
    return removed;
}

} // namespace

RemoteControlAccessKeeper::RemoteControlAccessKeeper(HalvexServer *server,
                                                     const QByteArray &ownerUserSessionId)
    : m_server(server)
    , m_ownerUserSessionId(ownerUserSessionId)
{
}

void RemoteControlAccessKeeper::setRemoteControlEnabled(qint64 roomId, QList<qint64> enabledUserIds)
{
    const auto granted = m_grants.constFind(roomId);
    // An empty list withdraws the room instead of being stored, which keeps every stored list
    // non-empty.
    if (enabledUserIds.isEmpty()) {
        resetRoom(roomId);
        return;
    }
    enabledUserIds = sortedUnique(enabledUserIds);
    if (granted == m_grants.cend()) {
        m_grants.insert(roomId, enabledUserIds);
        // Only a room's first grant can turn following on; changing an existing room leaves the
        // number of rooms unchanged.
        followSessionsWhileGranting();
        sendToUsers(roomId, enabledUserIds, enabledUserIds);
        return;
    }
    // Comparing after sorting means a reordered or repeated list of the same users sends nothing.
    if (*granted == enabledUserIds)
        return;
    const QList<qint64> removed = removedIds(*granted, enabledUserIds);
    m_grants.insert(roomId, enabledUserIds);
    // Users still granted get the new full list; users dropped get an empty list, which tells them
    // they lost the right.
    sendToUsers(roomId, enabledUserIds, enabledUserIds);
    sendToUsers(roomId, {}, removed);
}

void RemoteControlAccessKeeper::resetRoom(qint64 roomId)
{
    const auto granted = m_grants.constFind(roomId);
    if (granted == m_grants.cend())
        return;
    // Copied before the remove, which would leave the iterator dangling.
    const QList<qint64> formerUserIds = *granted;
    m_grants.remove(roomId);
    followSessionsWhileGranting();
    sendToUsers(roomId, {}, formerUserIds);
}

bool RemoteControlAccessKeeper::isRemoteControlEnabled(qint64 userId, qint64 roomId) const
{
    return m_grants.value(roomId).contains(userId);
}

void RemoteControlAccessKeeper::onUserSessionCreated(UserSession *session)
{
    if (session->userSessionId() == m_ownerUserSessionId)
        return;
    const QByteArray userSessionId = session->userSessionId();
    // A later turn: the new session's connection is bound by then.
    QMetaObject::invokeMethod(
            this, [this, userSessionId] { sendRemoteControlStateTo(userSessionId); },
            Qt::QueuedConnection);
}

void RemoteControlAccessKeeper::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    if (session->userSessionId() == m_ownerUserSessionId)
        resetAllRooms();
}

void RemoteControlAccessKeeper::resetAllRooms()
{
    // Each room's users are told from a copy before the grants are cleared and following stops.
    const QMap<qint64, QList<qint64>> grants = m_grants;
    for (auto room = grants.cbegin(); room != grants.cend(); ++room)
        sendToUsers(room.key(), {}, room.value());
    m_grants.clear();
    followSessionsWhileGranting();
}

void RemoteControlAccessKeeper::followSessionsWhileGranting()
{
    const bool isToFollow = !m_grants.isEmpty();
    if (isToFollow == m_isFollowingSessions)
        return;
    m_isFollowingSessions = isToFollow;
    UserSessionPool *pool = m_server->userSessionPool();
    if (!isToFollow) {
        // Disconnecting every pool signal to this object undoes both connections made below.
        disconnect(pool, nullptr, this, nullptr);
        return;
    }
    connect(pool, &UserSessionPool::userSessionCreated, this,
            &RemoteControlAccessKeeper::onUserSessionCreated);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &RemoteControlAccessKeeper::onUserSessionIsAboutToBeDestroyed);
}

void RemoteControlAccessKeeper::sendRemoteControlStateTo(const QByteArray &userSessionId)
{
    // The queued call may run after the grants were withdrawn or the session ended; both cases
    // send nothing.
    if (m_grants.isEmpty() || userSessionId == m_ownerUserSessionId)
        return;
    const UserSession *session = m_server->userSessionPool()->userSessionById(userSessionId);
    if (!session)
        return;
    const TcpConnectionList connections = TcpConnectionFinder(m_server).ofUser(session->userId());
    for (auto room = m_grants.cbegin(); room != m_grants.cend(); ++room) {
        // Each event carries the room's full list and goes to all of the user's connections.
        if (room.value().contains(session->userId()))
            send(room.key(), room.value(), connections);
    }
}

qint64 RemoteControlAccessKeeper::allowerUserId() const
{
    const UserSession *owner = m_server->userSessionPool()->userSessionById(m_ownerUserSessionId);
    return owner ? owner->userId() : -1;
}

void RemoteControlAccessKeeper::send(qint64 roomId, const QList<qint64> &enabledUserIds,
                                     const TcpConnectionList &connections) const
{
    connections.sendToAll(
            client_server_protocol::RemoteControlEnabledEvent(allowerUserId(), roomId, enabledUserIds));
}

void RemoteControlAccessKeeper::sendToUsers(qint64 roomId, const QList<qint64> &enabledUserIds,
                                            const QList<qint64> &receiverUserIds) const
{
    send(roomId, enabledUserIds, TcpConnectionFinder(m_server).ofUsers(receiverUserIds));
}

} // namespace halvex_server_core

#include "moc_RemoteControlAccessKeeper.cpp"
