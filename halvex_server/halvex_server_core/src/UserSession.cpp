/*
 * Implements a user's session: identity fixed at creation, per-session state with setters that act
 * only on a real change, helpers made on first use, and the UDP key cycle. Each change is
 * announced first through the parent UserSessionPool's matching signal and then through the
 * session's own. The UDP key is generated in a queued call after construction and again when the
 * pool renews it; each generation cancels the previous renewal deadline and schedules the next one
 * an hour ahead. Destruction cancels the pending renewal, notifies the pool and listeners, deletes
 * the remote-control keeper, and then deletes every connection still bound to the session id.
 */
#include "UserSession.h"

#include "HalvexServer.h"
#include "RemoteControlAccessKeeper.h"
#include "SvcVideoQualityManager.h"
#include "UserLookup.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "messages/sessions/UserSessionIdHash.h"

#include "AesCrypt.h"
#include "misc/RandomUtil.h"
#include "prime/Clock.h"

#include <QDebug>

#include <utility>

namespace halvex_server_core {

using namespace persistent_data_entities;

QByteArray UserSession::generateUserSessionId()
{
    // That is userSessionIdSize, i.e. 32, random bytes.
    return RandomUtil::randomBytes(userSessionIdSize);
}

UserSessionInfo UserSession::toUserSessionInfo(const UserSession *session)
{
    const tcp_connection::TcpConnectionList connections
            = session->server()->tcpConnectionPool()->connectionsByUserSessionId(
                    session->userSessionId());
    quint32 address = 0;
    if (!connections.isEmpty()) {
        bool isIpV4 = false;
        // Only the first connection in the list is consulted.
        const quint32 converted = connections.first()->peerAddress().toIPv4Address(&isIpV4);
        // A peer that is not IPv4 is reported as 0, the same value as a session with no
        // connection.
        address = isIpV4 ? converted : 0;
    }
    return UserSessionInfo(session->userSessionIdHash(), session->userSessionCreatedUtcInMillis(),
                           address, session->clientType());
}

UserSession::UserSession(qint64 userId, const QByteArray &userSessionId, ClientType clientType,
                         const QString &clientDeviceToken, const QString &voIpDeviceToken,
                         const QByteArray &pushNotificationEncryptionKey,
                         bool isClientSignedByProductionCertificate, HalvexServer *server,
                         QObject *parent)
    : QObject(parent)
    , m_userId(userId)
    , m_userSessionId(userSessionId)
    , m_userSessionIdHash(client_server_protocol::userSessionIdHash(userSessionId))
    , m_userSessionCreatedUtcInMillis(Clock::current().utcMillis())
    , m_clientType(clientType)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_server(server)
    , m_createdMonotonicMillis(Clock::current().monotonicMillis())
    , m_userSessionExpirer(this)
    , m_userIntercomSummary(emptyIntercomSummary())
    , m_clientDeviceToken(clientDeviceToken)
    , m_voIpDeviceToken(voIpDeviceToken)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
{
    // During the turn of its creation a session has no key yet.
    QMetaObject::invokeMethod(this, &UserSession::generateUdpCryptKey, Qt::QueuedConnection);
    qDebug() << "UserSession created (userId:" << m_userId << ")";
}

UserSession::~UserSession()
{
    // When the pool has already let the session go, no renewal is cancelled and the pool is not
    // told.
    if (UserSessionPool *pool = this->pool()) {
        // The current deadline is passed as it stands, which is -1 if no renewal was ever
        // scheduled.
        pool->cancelUdpCryptKeyRenewal(this, m_udpCryptKeyRenewalDeadline);
        pool->onUserSessionIsAboutToBeDestroyed(this);
    }
    // This fires after the pool has been notified, in the same order that announce uses for
    // changes.
    emit isAboutToBeDestroyed(this);
    // The keeper is deleted before the connections, while the session's grants can still be
    // withdrawn.
    delete std::exchange(m_remoteControlAccessKeeper, nullptr);
    const tcp_connection::TcpConnectionList connections
            = m_server->tcpConnectionPool()->connectionsByUserSessionId(m_userSessionId);
    qDeleteAll(connections);
    // The name is empty for a user that no longer exists; it is used only in the log line.
    const QString userName = m_server->userLookup()->userName(m_userId);
    qDebug().noquote().nospace() << "UserSession destroyed for user \"" << userName << "\" ("
                                 << m_clientType.name() << ")";
}

UserIntercomSummary UserSession::emptyIntercomSummary() const
{
    // The summary keeps the user id with four empty peer lists, so that it can compare equal to an
    // earlier reset.
    return UserIntercomSummary(m_userId, IntercomPeers(), IntercomPeers(), IntercomPeers(),
                               IntercomPeers());
}

RemoteControlAccessKeeper *UserSession::remoteControlAccessKeeper() const
{
    // The method is const but the member is mutable, so the first caller creates the keeper.
    if (!m_remoteControlAccessKeeper)
        m_remoteControlAccessKeeper = new RemoteControlAccessKeeper(m_server, m_userSessionId);
    return m_remoteControlAccessKeeper;
}

SvcVideoQualityManager *UserSession::svcVideoQualityManager()
{
    // As a child of the session, the manager is deleted along with it.
    if (!m_svcVideoQualityManager)
        m_svcVideoQualityManager = new SvcVideoQualityManager(m_createdMonotonicMillis, this);
    return m_svcVideoQualityManager;
}

QString UserSession::effectiveVoIpDeviceToken() const
{
    // For example, an Android session answers with its client device token, and every other client
    // type answers with its VoIP token.
    return m_clientType == ClientType::Android ? m_clientDeviceToken : m_voIpDeviceToken;
}

void UserSession::setIdleState(bool isIdleState)
{
    // An unchanged value returns early, and no signal is emitted.
    if (m_isIdleState == isIdleState)
        return;
    m_isIdleState = isIdleState;
    announce(&UserSessionPool::userSessionIdleStateChanged);
    emit idleStateChanged();
}

void UserSession::setUserSessionSettings(const UserSessionSettings &settings)
{
    if (m_userSessionSettings == settings)
        return;
    m_userSessionSettings = settings;
    announce(&UserSessionPool::userSessionClientSettingsChanged);
    emit userSessionSettingsChanged(this);
}

void UserSession::setUserIntercomSummary(const UserIntercomSummary &summary)
{
    if (m_userIntercomSummary == summary)
        return;
    m_userIntercomSummary = summary;
    announce(&UserSessionPool::userSessionUserIntercomSummaryChanged);
    emit userIntercomSummaryChanged();
}

void UserSession::setVoIpDeviceToken(const QString &voIpDeviceToken)
{
    if (m_voIpDeviceToken == voIpDeviceToken)
        return;
    m_voIpDeviceToken = voIpDeviceToken;
    announce(&UserSessionPool::userSessionVoIpDeviceTokenChanged);
    emit voIpDeviceTokenChanged(this);
}

void UserSession::setPushNotificationEncryptionKey(const QByteArray &pushNotificationEncryptionKey)
{
    if (m_pushNotificationEncryptionKey == pushNotificationEncryptionKey)
        return;
    m_pushNotificationEncryptionKey = pushNotificationEncryptionKey;
    announce(&UserSessionPool::userSessionPushNotificationEncryptionKeyChanged);
    emit pushNotificationEncryptionKeyChanged(this);
}

void UserSession::onLastTcpConnectionForThisSessionIsAboutToBeDestroyed()
{
    // The state is reset before the session may end, so listeners see an empty summary and default
    // settings either way; each setter emits only if the value actually changes.
    setUserIntercomSummary(emptyIntercomSummary());
    setUserSessionSettings(UserSessionSettings());
    // A mobile client with a device token keeps its session and loses only its ping history; a
    // mobile client without a token ends just as a desktop one does.
    if (m_clientType.isMobile() && !m_clientDeviceToken.isEmpty()) {
        m_pingRoundTripTimes.clear();
        return;
    }
    qDebug() << "The" << m_clientType.name()
             << "client UserSession will be deleted because the last TcpConnection with the "
                "client was destroyed.";
    end();
}

void UserSession::end()
{
    // The flag is set at once and holds for the rest of this turn, until the deferred deletion
    // runs.
    m_isEnding = true;
    deleteLater();
}

void UserSession::generateUdpCryptKey()
{
    m_udpCryptKey = AesCrypt::generateKey();
    if (UserSessionPool *pool = this->pool()) {
        pool->cancelUdpCryptKeyRenewal(this, m_udpCryptKeyRenewalDeadline);
        // For example, a monotonic time of 5,000 gives a deadline of 3,605,000.
        m_udpCryptKeyRenewalDeadline = Clock::current().monotonicMillis() + udpCryptKeyRenewalMillis;
        pool->scheduleUdpCryptKeyRenewal(this, m_udpCryptKeyRenewalDeadline);
    }
    announce(&UserSessionPool::userSessionUdpCryptKeyChanged);
    emit udpCryptKeyChanged(this);
}

UserSessionPool *UserSession::pool() const
{
    // This is null when the parent is not a UserSessionPool, including when there is no parent at
    // all.
    return qobject_cast<UserSessionPool *>(parent());
}

void UserSession::announce(void (UserSessionPool::*poolSignal)(UserSession *))
{
    // Without a pool only the pool's signal is skipped; the caller still emits the session's own
    // signal.
    if (UserSessionPool *pool = this->pool())
        emit (pool->*poolSignal)(this);
}

} // namespace halvex_server_core

#include "moc_UserSession.cpp"
