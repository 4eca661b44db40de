/*
 * Keeps three indexes of the live sessions: by id, by id hash, and a multi-hash by user. They are
 * filled when a session is added and emptied when it announces its destruction, and the sessions'
 * events are relayed as pool signals. The pool watches the connection pool, so when a session's
 * last connection is about to go, listeners hear it before the session reacts. UDP key renewals of
 * all sessions wait in one multimap ordered by monotonic deadline, served by a single single-shot
 * timer that is armed for the earliest entry when a new earliest is scheduled and after each run.
 */
#include "UserSessionPool.h"

#include "HalvexServer.h"
#include "UserLookup.h"
#include "UserSession.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QSet>

namespace halvex_server_core {

using tcp_connection::TcpConnection;
using tcp_connection::TcpConnectionPool;

UserSessionPool::UserSessionPool(HalvexServer *server)
    : QObject(server)
    , m_server(server)
    , m_udpCryptKeyRenewalTimer(new GreenTimer(this))
{
    connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionIsAboutToBeDestroyed, this,
            &UserSessionPool::onConnectionIsAboutToBeDestroyed);
    m_udpCryptKeyRenewalTimer->setSingleShot(true);
    connect(m_udpCryptKeyRenewalTimer, &GreenTimer::timeout, this,
            &UserSessionPool::renewDueUdpCryptKeys);
}

UserSessionPool::~UserSessionPool()
{
    // Disconnected first, so no connection-pool signal reaches the pool while it is being torn
    // down.
    disconnect(m_server->tcpConnectionPool(), nullptr, this, nullptr);
    const QList<UserSession *> sessions = m_userSessionsById.values();
    // The indexes are emptied before any session is deleted, so lookups made while sessions are
    // deleted find nothing.
    m_userSessionsById.clear();
    m_userSessionsByIdHash.clear();
    m_userSessionsByUserId.clear();
    // Without its pool a session announces nothing.
    for (UserSession *session : sessions) {
        session->setParent(nullptr);
        delete session;
    }
}

UserSession *UserSessionPool::createUserSession(
        qint64 userId, const QByteArray &userSessionId,
        persistent_data_entities::ClientType clientType, const QString &clientDeviceToken,
        const QString &voIpDeviceToken, const QByteArray &pushNotificationEncryptionKey,
        bool isClientSignedByProductionCertificate)
{
    auto *session = new UserSession(userId, userSessionId, clientType, clientDeviceToken,
                                    voIpDeviceToken, pushNotificationEncryptionKey,
                                    isClientSignedByProductionCertificate, m_server, this);
    addUserSession(session);
    return session;
}

void UserSessionPool::addUserSession(UserSession *session)
{
    m_userSessionsById.insert(session->userSessionId(), session);
    m_userSessionsByIdHash.insert(session->userSessionIdHash(), session);
    m_userSessionsByUserId.insert(session->userId(), session);
    // Emitted only after all three indexes hold the session, so a listener can already find it by
    // id, hash or user.
    emit userSessionCreated(session);
}

UserSession *UserSessionPool::userSessionById(const QByteArray &userSessionId) const
{
    return m_userSessionsById.value(userSessionId);
}

UserSession *UserSessionPool::userSessionByIdHash(const QByteArray &userSessionIdHash) const
{
    return m_userSessionsByIdHash.value(userSessionIdHash);
}

QList<UserSession *> UserSessionPool::userSessionsByUserId(qint64 userId) const
{
    return m_userSessionsByUserId.values(userId);
}

QList<UserSession *> UserSessionPool::userSessionsByUserIds(const QList<qint64> &userIds) const
{
    QList<UserSession *> sessions;
    for (qint64 userId : userIds)
        sessions.append(userSessionsByUserId(userId));
    return sessions;
}

QList<UserSession *> UserSessionPool::userSessionsByRoomIds(const QList<qint64> &roomIds) const
{
    // Asked once per video frame: a set keeps the dedup linear in large rooms.
    QList<UserSession *> sessions;
    QSet<const UserSession *> taken;
    for (qint64 roomId : roomIds) {
        for (qint64 userId : m_server->userLookup()->userIdsByRoomId(roomId)) {
            for (UserSession *session : userSessionsByUserId(userId)) {
                // Example: rooms 1 and 2 that both contain user 7, who has sessions A and B, give
                // A and B once each, at the place room 1 produced them.
                if (!taken.contains(session)) {
                    taken.insert(session);
                    sessions.append(session);
                }
            }
        }
    }
    return sessions;
}

QList<UserSession *> UserSessionPool::allUserSessions() const
{
    return m_userSessionsById.values();
}

void UserSessionPool::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    // Emitted before removal, so listeners still find the session in every index. The multi-hash
    // removal also takes the pointer, so only this one of the user's sessions goes.
    emit userSessionIsAboutToBeDestroyed(session);
    m_userSessionsById.remove(session->userSessionId());
    m_userSessionsByIdHash.remove(session->userSessionIdHash());
    m_userSessionsByUserId.remove(session->userId(), session);
}

void UserSessionPool::scheduleUdpCryptKeyRenewal(UserSession *session, qint64 deadline)
{
    // lower_bound places the entry before others with the same deadline, so the newest of equal
    // deadlines comes first. The timer needs rearming only when the new entry became the earliest.
    const auto scheduled = m_udpCryptKeyRenewals.emplace_hint(
            m_udpCryptKeyRenewals.lower_bound(deadline), deadline, session);
    if (scheduled == m_udpCryptKeyRenewals.begin())
        armUdpCryptKeyRenewalTimer();
}

// A timer that then finds nothing due only arms itself again.
void UserSessionPool::cancelUdpCryptKeyRenewal(UserSession *session, qint64 deadline)
{
    // The deadline narrows the search to entries at that time, and the pointer picks the entry to
    // erase. Only the first match is erased, so a session scheduled twice at one deadline keeps
    // one entry.
    auto [first, last] = m_udpCryptKeyRenewals.equal_range(deadline);
    for (auto it = first; it != last; ++it) {
        if (it->second == session) {
            m_udpCryptKeyRenewals.erase(it);
            return;
        }
    }
}

// One at a time: a renewal's listeners may end other sessions that are due.
void UserSessionPool::renewDueUdpCryptKeys()
{
    const qint64 now = Clock::current().monotonicMillis();
    // The head is read again each pass and erased before the key is made, since that call may end
    // sessions and cancel their entries. Example: with now at 1000, entries at 900 and 1000 are
    // served, and one at 1001 waits.
    while (!m_udpCryptKeyRenewals.empty() && m_udpCryptKeyRenewals.begin()->first <= now) {
        UserSession *session = m_udpCryptKeyRenewals.begin()->second;
        m_udpCryptKeyRenewals.erase(m_udpCryptKeyRenewals.begin());
        session->generateUdpCryptKey();
    }
    armUdpCryptKeyRenewalTimer();
}

void UserSessionPool::armUdpCryptKeyRenewalTimer()
{
    if (m_udpCryptKeyRenewals.empty()) {
        m_udpCryptKeyRenewalTimer->stop();
        return;
    }
    const qint64 earliest = m_udpCryptKeyRenewals.begin()->first;
    // Clamped at 0, so an overdue deadline fires at the next chance. Example: earliest 500 with
    // now 700 gives 0; earliest 900 gives 200.
    m_udpCryptKeyRenewalTimer->startWithInterval(
            qMax<qint64>(0, earliest - Clock::current().monotonicMillis()));
}

void UserSessionPool::onConnectionIsAboutToBeDestroyed(TcpConnection *connection)
{
    // A connection never bound to a session concerns no session.
    if (connection->userSessionId().isEmpty())
        return;
    const tcp_connection::TcpConnectionList connections
            = m_server->tcpConnectionPool()->connectionsByUserSessionId(connection->userSessionId());
    UserSession *session = userSessionById(connection->userSessionId());
    // The dying connection is still counted, so a size of 1 means it is the last one; with 2, one
    // remains after it goes.
    if (connections.size() != 1 || !session)
        return;
    emit lastConnectionForUserSessionIsAboutToBeDestroyed(session);
    session->onLastTcpConnectionForThisSessionIsAboutToBeDestroyed();
}

} // namespace halvex_server_core

#include "moc_UserSessionPool.cpp"
