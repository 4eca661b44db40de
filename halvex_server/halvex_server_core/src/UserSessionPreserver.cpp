#include "UserSessionPreserver.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/UserSessionSnapshotEngine.h"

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
    for (auto signal : {&UserSessionPool::userSessionCreated,
                        &UserSessionPool::userSessionClientDeviceTokenChanged,
                        &UserSessionPool::userSessionVoIpDeviceTokenChanged,
                        &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged})
        connect(pool, signal, this, &UserSessionPreserver::onUserSessionChanged);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &UserSessionPreserver::onUserSessionIsAboutToBeDestroyed);
    connect(m_timer, &GreenTimer::timeout, this, &UserSessionPreserver::saveAllUserSessionSnapshots);
    m_timer->setInterval(saveIntervalMillis);
    m_timer->start();
    QTimer::singleShot(0, this, &UserSessionPreserver::restoreUserSessionsFromSnapshots);
}

bool UserSessionPreserver::isPreservable(const UserSession *session)
{
    return (session->clientType().isMobile() && !session->clientDeviceToken().isEmpty())
            || session->clientType() == ClientType::Web;
}

UserSessionSnapshot UserSessionPreserver::userSessionSnapshotOf(const UserSession *session)
{
    return UserSessionSnapshot(
            session->userSessionId(), session->userId(),
            UserSessionSnapshotProperties(session->clientType(), session->clientDeviceToken(),
                                          session->effectiveVoIpDeviceToken(),
                                          session->pushNotificationEncryptionKey(),
                                          session->isClientSignedByProductionCertificate()),
            session->userSessionExpirer()->lastAccessedByClientUtcMillis());
}

void UserSessionPreserver::onUserSessionChanged(UserSession *session)
{
    if (isPreservable(session))
        m_server->engine()->userSessionSnapshotEngine()->saveUserSessionSnapshot(
                userSessionSnapshotOf(session));
}

void UserSessionPreserver::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    m_server->engine()->userSessionSnapshotEngine()->deleteUserSessionSnapshotByUserSessionId(
            session->userSessionId());
}

void UserSessionPreserver::saveAllUserSessionSnapshots()
{
    QList<UserSessionSnapshot> snapshots;
    for (const UserSession *session : m_server->userSessionPool()->allUserSessions()) {
        if (isPreservable(session))
            snapshots.append(userSessionSnapshotOf(session));
    }
    m_server->engine()->userSessionSnapshotEngine()->replaceAllUserSessionSnapshots(snapshots);
}

void UserSessionPreserver::restoreUserSessionsFromSnapshots()
{
    int restoredCount = 0;
    for (const UserSessionSnapshot &snapshot :
         m_server->engine()->userSessionSnapshotEngine()->takeAllUserSessionSnapshots()) {
        if (isUserSessionSnapshotExpired(snapshot))
            continue;
        const UserSessionSnapshotProperties &properties = snapshot.properties();
        m_server->userSessionPool()->createUserSession(
                snapshot.userId(), snapshot.userSessionId(), properties.clientType(),
                properties.clientDeviceToken(), properties.voIPDeviceToken(),
                properties.pushNotificationEncryptionKey(),
                properties.isClientSignedByProductionCertificate());
        ++restoredCount;
    }
    if (restoredCount > 0)
        qDebug() << restoredCount << "UserSession-s restored from UserSessionSnapshot-s.";
}

bool UserSessionPreserver::isUserSessionSnapshotExpired(const UserSessionSnapshot &snapshot) const
{
    const ClientType clientType = snapshot.properties().clientType();
    if (clientType != ClientType::Web && !clientType.isMobile()) {
        qCritical() << "Timeout is not defined, consider the UserSessionSnapshot expired";
        return true;
    }
    // In 64 bits: a long timeout neither wraps nor expires everything at once.
    const qint64 timeout
            = UserSessionExpirer::userSessionTimeoutInMillis(clientType, m_server->settings());
    // A timeout that is not positive means such sessions never expire.
    if (timeout == -1)
        return false;
    return snapshot.lastAccessedByClientUtcMillis() + timeout < Clock::current().utcMillis();
}

} // namespace halvex_server_core
