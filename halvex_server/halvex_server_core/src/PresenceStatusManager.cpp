/*
 * Derives each user's final presence from the session pool, the connection pool and the intercom
 * summaries, and announces changes in batches. Session pool signals and the connection pool's
 * userSessionIdSet all lead to scheduleRefreshByUserId, which gathers user ids in m_usersToRefresh
 * and arms one single-shot timer per batch. refreshFinalPresenceStatuses then recomputes each
 * gathered user and keeps those whose status differs from the one last announced. announce splits
 * these among the audiences TcpConnectionFinder gives. m_announcedStatuses is the shared record of
 * what was told, and m_chosenStatuses overrides derivation while the user has live sessions.
 */
#include "PresenceStatusManager.h"

#include "HalvexServer.h"
#include "IntercomSummaryManager.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "messages/presence/PresenceStatusChangedEvent.h"
#include "messages/sessions/UserSessionIdHash.h"

#include "prime/Clock.h"

#include <QDebug>
#include <QTimer>

#include <utility>

namespace halvex_server_core {

namespace {

// An announcement costs the main thread and the socket workers a visit to
// each of its recipients, and the users online are about as many. Refreshes
// are therefore spaced by a time that grows with the sessions, 20 us each
// up to a tenth of a second: with a few users online every turn refreshes;
// in a login flood of thousands each refresh tells every recipient of all
// who came in meanwhile, and 5,000 users come in within about 6 s instead of
// 9. A status shown a tenth of a second late goes unnoticed.
constexpr qint64 refreshSpacingMicrosPerSession = 20;
// With 2,500 sessions, 2,500 × 20 us gives 50 ms; 10,000 sessions would give 200 ms, which is
// capped here at 100.
constexpr qint64 maxRefreshSpacingMillis = 100;

} // namespace

using persistent_data_entities::PresenceStatus;
using persistent_data_entities::UserIntercomSummary;

PresenceStatusManager::PresenceStatusManager(HalvexServer *server)
    : QObject(server)
    , m_server(server)
    , m_lastRefreshMillis(Clock::current().monotonicMillis() - maxRefreshSpacingMillis)
{
    UserSessionPool *pool = server->userSessionPool();
    for (auto signal : {&UserSessionPool::userSessionCreated,
                        &UserSessionPool::userSessionIsAboutToBeDestroyed,
                        &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed,
                        &UserSessionPool::userSessionIdleStateChanged,
                        &UserSessionPool::userSessionUserIntercomSummaryChanged})
        connect(pool, signal, this, &PresenceStatusManager::scheduleRefresh);
    connect(server->tcpConnectionPool(), &tcp_connection::TcpConnectionPool::userSessionIdSet, this,
            &PresenceStatusManager::onUserSessionIdSet);
}

PresenceStatus PresenceStatusManager::presenceStatus(qint64 userId)
{
    // A user not asked about before gets his status computed and stored without an announcement,
    // so the next refresh compares against it and stays silent if nothing changed.
    const auto found = m_announcedStatuses.constFind(userId);
    if (found != m_announcedStatuses.cend())
        return *found;
    const PresenceStatus status = finalPresenceStatus(userId);
    m_announcedStatuses.insert(userId, status);
    return status;
}

void PresenceStatusManager::setPresenceStatus(qint64 userId, PresenceStatus status)
{
    m_chosenStatuses.insert(userId, status);
    scheduleRefreshByUserId(userId);
}

PresenceStatus PresenceStatusManager::finalPresenceStatus(qint64 userId) const
{
    QList<UserSession *> sessions = m_server->userSessionPool()->userSessionsByUserId(userId);
    // Ending sessions are dropped first, so a user whose last session is closing already reads as
    // Offline.
    sessions.removeIf([](const UserSession *session) { return session->isEnding(); });
    if (sessions.isEmpty())
        return PresenceStatus::Offline;
    // A chosen status other than Available wins over idle and meeting state; choosing Available
    // hands the decision back to derivation.
    const PresenceStatus chosen = m_chosenStatuses.value(userId, PresenceStatus::Available);
    if (chosen != PresenceStatus::Available)
        return chosen;
    if (isEveryUserSessionIsIdleOrNoConnections(sessions))
        return PresenceStatus::Away;
    const UserIntercomSummary summary
            = m_server->intercomSummaryManager()->userIntercomSummaryOfUser(userId);
    if (!summary.peersToReceiveAudioFrom().roomIds().isEmpty()
        || !summary.peersToStreamAudioTo().roomIds().isEmpty())
        return PresenceStatus::BusyMeeting;
    return PresenceStatus::Available;
}

bool PresenceStatusManager::isEveryUserSessionIsIdleOrNoConnections(
        const QList<UserSession *> &sessions) const
{
    // finalPresenceStatus calls this only after checking that the list is not empty.
    if (sessions.isEmpty()) {
        qCritical() << "Must never enter here";
        return false;
    }
    for (const UserSession *session : sessions) {
        if (session->isIdleState())
            continue;
        // An active session with no binary connection still counts as idle, so only an active
        // session that has a connection keeps the user from Away.
        if (m_server->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId())
                    .isEmpty())
            continue;
        return false;
    }
    return true;
}

void PresenceStatusManager::onUserSessionIdSet(tcp_connection::TcpConnection *connection)
{
    UserSession *session = m_server->userSessionPool()->userSessionById(connection->userSessionId());
    if (!session) {
        // The id is a secret: its hash names it.
        qCritical() << "UserSession not found by userSessionId"
                    << client_server_protocol::userSessionIdHash(connection->userSessionId()).toHex();
        return;
    }
    scheduleRefresh(session);
}

void PresenceStatusManager::scheduleRefresh(UserSession *session)
{
    scheduleRefreshByUserId(session->userId());
}

void PresenceStatusManager::scheduleRefreshByUserId(qint64 userId)
{
    // Only the first trigger of a batch arms the timer; later triggers just join the set until the
    // refresh empties it.
    if (m_usersToRefresh.isEmpty()) {
        const qint64 spacing
                = qMin(maxRefreshSpacingMillis, m_server->userSessionPool()->userSessionCount()
                                                        * refreshSpacingMicrosPerSession / 1000);
        const qint64 sinceLastRefresh = Clock::current().monotonicMillis() - m_lastRefreshMillis;
        // The delay is what remains of the spacing since the last refresh, never negative: with a
        // spacing of 60 ms and 25 ms since the last refresh, the timer fires in 35 ms; after 60 ms
        // or more, in 0.
        const qint64 delay = qBound<qint64>(0, spacing - sinceLastRefresh, spacing);
        QTimer::singleShot(int(delay), this, &PresenceStatusManager::refreshFinalPresenceStatuses);
    }
    m_usersToRefresh.insert(userId);
}

void PresenceStatusManager::refreshFinalPresenceStatuses()
{
    m_lastRefreshMillis = Clock::current().monotonicMillis();
    // Gathered unordered and sorted once: a login flood changes thousands.
    QList<client_server_protocol::PresenceStatusMap::Entry> changed;
    // The set is swapped out empty first, so a trigger raised while this refresh runs arms a new
    // timer instead of joining a set that is being consumed.
    for (qint64 userId : std::exchange(m_usersToRefresh, {})) {
        const PresenceStatus status = finalPresenceStatus(userId);
        // A user never announced counts as Offline here, so a user who goes offline before any
        // announcement is not announced.
        if (status == m_announcedStatuses.value(userId, PresenceStatus::Offline))
            continue;
        m_announcedStatuses.insert(userId, status);
        ++m_announcedChangeCount;
        changed.append({userId, status});
    }
    if (!changed.isEmpty())
        announce(client_server_protocol::PresenceStatusMap(std::move(changed)));
}

void PresenceStatusManager::announce(const client_server_protocol::PresenceStatusMap &statuses)
{
    // Each audience gets a single event holding only the users it may see, however many users
    // changed in the batch.
    for (const TcpConnectionFinder::Audience &audience :
         TcpConnectionFinder(m_server).audiencesToNotifyAbout(statuses.keys())) {
        client_server_protocol::PresenceStatusMap seen;
        for (qint64 userId : audience.aboutUserIds)
            seen.insert(userId, statuses.value(userId));
        audience.connections.sendToAll(client_server_protocol::PresenceStatusChangedEvent(seen));
    }
}

} // namespace halvex_server_core

#include "moc_PresenceStatusManager.cpp"
