/*
 * Mirrors the preservable sessions into the storage engine's snapshot store and brings them back
 * at start. Creation and token changes save one session's snapshot, destruction deletes it, and a
 * repeating timer replaces them all with the current sessions, which also stores fresh last-access
 * times. One event loop turn after construction, the snapshots are taken out of storage, and each
 * one that has not expired becomes a session again through the pool, whose created signal can save
 * it anew.
 */
#include "UserSessionPreserver.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/UserSessionSnapshotEngine.h"
#include "storage/StorageFailureGuard.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QDebug>
#include <QTimer>

namespace halvex_server_core {

using persistent_data_entities::ClientType;
using persistent_data_entities::UserSessionSnapshot;
using persistent_data_entities::UserSessionSnapshotProperties;

UserSessionPreserver::UserSessionPreserver(HalvexServer *server)
    : QObject(server)
    , m_server(server)
    , m_timer(new GreenTimer(this))
{
    UserSessionPool *pool = server->userSessionPool();
    // Only creation and the three token or key changes cause a save. Any other change waits for
    // the periodic save.
    for (auto changed : {&UserSessionPool::userSessionCreated,
                         &UserSessionPool::userSessionClientDeviceTokenChanged,
                         &UserSessionPool::userSessionVoIpDeviceTokenChanged,
                         &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged}) {
        connect(pool, changed, this, &UserSessionPreserver::onUserSessionChanged);
    }
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &UserSessionPreserver::onUserSessionIsAboutToBeDestroyed);
    connect(m_timer, &GreenTimer::timeout, this, &UserSessionPreserver::saveAllUserSessionSnapshots);
    m_timer->startWithInterval(saveIntervalMillis);
    // Once the server is complete, before any client can have connected.
    QTimer::singleShot(0, this, &UserSessionPreserver::restoreUserSessionsFromSnapshots);
}

bool UserSessionPreserver::isPreservable(const UserSession *session)
{
    if (session->clientType().isMobile())
        return !session->clientDeviceToken().isEmpty();
    return session->clientType() == ClientType::Web;
}

UserSessionSnapshot UserSessionPreserver::userSessionSnapshotOf(const UserSession *session)
{
    // The last access time comes from the expirer and is refreshed on each touch, so the periodic
    // save keeps it current for the expiry check at restore.
    return UserSessionSnapshot(
            session->userSessionId(), session->userId(),
            UserSessionSnapshotProperties(session->clientType(), session->clientDeviceToken(),
                                          session->effectiveVoIpDeviceToken(),
                                          session->pushNotificationEncryptionKey(),
                                          session->isClientSignedByProductionCertificate()),
            session->userSessionExpirer()->lastAccessedByClientUtcMillis());
}

bool UserSessionPreserver::isUserSessionSnapshotExpired(const UserSessionSnapshot &snapshot) const
{
    const ClientType clientType = snapshot.properties().clientType();
    // A type without a defined timeout counts as expired, so such a snapshot is dropped on
    // restore.
    if (!clientType.isMobile() && clientType != ClientType::Web) {
        qCritical() << "Timeout is not defined, consider the UserSessionSnapshot expired";
        return true;
    }
    const qint64 timeout
            = UserSessionExpirer::userSessionTimeoutInMillis(clientType, m_server->settings());
    // A timeout that is not positive means the sessions of that kind never expire.
    if (timeout == -1)
        return false;
    // Example: a last access at 1000000 ms with a 600000 ms timeout is expired once the UTC clock
    // passes 1600000.
    return snapshot.lastAccessedByClientUtcMillis() + timeout < Clock::current().utcMillis();
}

void UserSessionPreserver::onUserSessionChanged(UserSession *session)
{
    if (!isPreservable(session))
        return;
    storage::runUnlessStorageFails("saving a session snapshot", [this, session] {
        m_server->engine()->userSessionSnapshotEngine()->saveUserSessionSnapshot(
                userSessionSnapshotOf(session));
    });
}

void UserSessionPreserver::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    // Runs for every session, whether preservable or not.
    storage::runUnlessStorageFails("deleting a session snapshot", [this, session] {
        m_server->engine()->userSessionSnapshotEngine()->deleteUserSessionSnapshotByUserSessionId(
                session->userSessionId());
    });
}

void UserSessionPreserver::saveAllUserSessionSnapshots()
{
    QList<UserSessionSnapshot> snapshots;
    // Only preservable sessions are listed, so the replacement holds no other kind.
    for (const UserSession *session : m_server->userSessionPool()->allUserSessions()) {
        if (isPreservable(session))
            snapshots.append(userSessionSnapshotOf(session));
    }
    storage::runUnlessStorageFails("saving the session snapshots", [this, &snapshots] {
        m_server->engine()->userSessionSnapshotEngine()->replaceAllUserSessionSnapshots(snapshots);
    });
}

void UserSessionPreserver::restoreUserSessionsFromSnapshots()
{
    QList<UserSessionSnapshot> snapshots;
    storage::runUnlessStorageFails("reading the session snapshots", [this, &snapshots] {
        // If the read does not complete, the list stays empty and no session is restored.
        snapshots = m_server->engine()->userSessionSnapshotEngine()->takeAllUserSessionSnapshots();
    });
    int restoredCount = 0;
    for (const UserSessionSnapshot &snapshot : snapshots) {
        if (isUserSessionSnapshotExpired(snapshot))
            continue;
        const UserSessionSnapshotProperties &properties = snapshot.properties();
        // The stored id is reused, so a client that comes back with it finds its session. The new
        // expirer starts its clock from now, not from the stored access time.
        m_server->userSessionPool()->createUserSession(
                snapshot.userId(), snapshot.userSessionId(), properties.clientType(),
                properties.clientDeviceToken(), properties.voIPDeviceToken(),
                properties.pushNotificationEncryptionKey(),
                properties.isClientSignedByProductionCertificate());
        ++restoredCount;
    }
    if (restoredCount > 0)
        qDebug().noquote() << restoredCount << "UserSession-s restored from UserSessionSnapshot-s.";
}

} // namespace halvex_server_core

#include "moc_UserSessionPreserver.cpp"
