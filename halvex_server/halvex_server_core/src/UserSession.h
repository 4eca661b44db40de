#pragma once

#include "UserSessionExpirer.h"

#include "enumerations/ClientType.h"
#include "intercom/UserIntercomSummary.h"
#include "sessions/UserSessionInfo.h"
#include "sessions/UserSessionSettings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace halvex_server_core {

class HalvexServer;
class RemoteControlAccessKeeper;
class SvcVideoQualityManager;
class UserSessionPool;

// One logged-in client of a user. It outlives the connections that carry it:
// a reconnecting client is bound to it again, and a phone session with a
// device token stays without any connection so that pushes still reach it.
// It makes the key of the encrypted UDP channel a turn after its creation
// and has its pool renew it every hour.
//
// Made only by the UserSessionPool, its parent. The session id is a secret:
// it never appears in a log line or a text form.
class UserSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int userSessionIdSize = 32;
    static constexpr qint64 udpCryptKeyRenewalMillis = 3600000;

    // From the cryptographically secure source.
    static QByteArray generateUserSessionId();
    // What session listings show: the id hash, the creation time, the IPv4
    // address of the connection bound last (0 without one) and the client type.
    static persistent_data_entities::UserSessionInfo toUserSessionInfo(const UserSession *session);

    UserSession(qint64 userId, const QByteArray &userSessionId,
                persistent_data_entities::ClientType clientType, const QString &clientDeviceToken,
                const QString &voIpDeviceToken, const QByteArray &pushNotificationEncryptionKey,
                bool isClientSignedByProductionCertificate, HalvexServer *server, QObject *parent);
    // Closes every connection still bound to the session.
    ~UserSession() override;

    qint64 userId() const { return m_userId; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    const QByteArray &userSessionIdHash() const { return m_userSessionIdHash; }
    qint64 userSessionCreatedUtcInMillis() const { return m_userSessionCreatedUtcInMillis; }
    persistent_data_entities::ClientType clientType() const { return m_clientType; }
    bool isClientSignedByProductionCertificate() const
    {
        return m_isClientSignedByProductionCertificate;
    }
    HalvexServer *server() const { return m_server; }

    // Ends the session in a later turn of the event loop. Until then it is
    // still found, but counts for nobody's presence: a desktop client that
    // closes goes Offline at once, not Away for a turn first.
    void end();
    bool isEnding() const { return m_isEnding; }
    // Touched through const sessions too: when the client was last seen is
    // not part of what the session is.
    UserSessionExpirer *userSessionExpirer() const { return &m_userSessionExpirer; }
    // Made on first use: most sessions never receive video.
    SvcVideoQualityManager *svcVideoQualityManager();
    // Made on first use: most sessions never share their screen.
    RemoteControlAccessKeeper *remoteControlAccessKeeper() const;
    const persistent_data_entities::UserSessionSettings &userSessionSettings() const
    {
        return m_userSessionSettings;
    }
    bool isIdleState() const { return m_isIdleState; }
    const persistent_data_entities::UserIntercomSummary &userIntercomSummary() const
    {
        return m_userIntercomSummary;
    }
    // Oldest first, at most persistent_data_entities::maxPingHistoryLength.
    const QList<qint16> &pingRoundTripTimes() const { return m_pingRoundTripTimes; }
    QList<qint16> &pingRoundTripTimes() { return m_pingRoundTripTimes; }
    const QString &clientDeviceToken() const { return m_clientDeviceToken; }
    const QString &voIpDeviceToken() const { return m_voIpDeviceToken; }
    // Android phones take call pushes on their client device token.
    QString effectiveVoIpDeviceToken() const;
    const QByteArray &pushNotificationEncryptionKey() const
    {
        return m_pushNotificationEncryptionKey;
    }
    // Empty until the turn after creation.
    const QByteArray &udpCryptKey() const { return m_udpCryptKey; }

    // Each setter emits only on a real change.
    void setIdleState(bool isIdleState);
    void setUserSessionSettings(const persistent_data_entities::UserSessionSettings &settings);
    void setUserIntercomSummary(const persistent_data_entities::UserIntercomSummary &summary);
    void setVoIpDeviceToken(const QString &voIpDeviceToken);
    void setPushNotificationEncryptionKey(const QByteArray &pushNotificationEncryptionKey);

    // Called by the pool while the last connection bound to the session is
    // being destroyed: a phone with a device token keeps its session, every
    // other client loses it.
    void onLastTcpConnectionForThisSessionIsAboutToBeDestroyed();

signals:
    void isAboutToBeDestroyed(halvex_server_core::UserSession *session);
    void idleStateChanged();
    void userIntercomSummaryChanged();
    void userSessionSettingsChanged(halvex_server_core::UserSession *session);
    void udpCryptKeyChanged(halvex_server_core::UserSession *session);
    // The client device token never changes; relayed for completeness.
    void clientDeviceTokenChanged(halvex_server_core::UserSession *session);
    void voIpDeviceTokenChanged(halvex_server_core::UserSession *session);
    void pushNotificationEncryptionKeyChanged(halvex_server_core::UserSession *session);

private:
    // Renews it.
    friend class UserSessionPool;

    void generateUdpCryptKey();
    // The pool that made the session; null once it lets the session go.
    UserSessionPool *pool() const;
    // Emits the pool's signal for a change of this session, before the
    // session's own; the pool's listeners run first, as they always have.
    void announce(void (UserSessionPool::*poolSignal)(UserSession *));
    persistent_data_entities::UserIntercomSummary emptyIntercomSummary() const;

    qint64 m_userId;
    QByteArray m_userSessionId;
    QByteArray m_userSessionIdHash;
    qint64 m_userSessionCreatedUtcInMillis;
    persistent_data_entities::ClientType m_clientType;
    bool m_isClientSignedByProductionCertificate;
    // The small members side by side: together they fill one word.
    persistent_data_entities::UserSessionSettings m_userSessionSettings;
    bool m_isIdleState = false;
    bool m_isEnding = false;
    HalvexServer *m_server;
    // From which the video quality manager times its changes.
    qint64 m_createdMonotonicMillis;
    // After the client type and the server, which it reads.
    mutable UserSessionExpirer m_userSessionExpirer;
    SvcVideoQualityManager *m_svcVideoQualityManager = nullptr;
    // Not a child: it goes first when the session ends, right after the
    // session announced it, while the grants can still be withdrawn.
    mutable RemoteControlAccessKeeper *m_remoteControlAccessKeeper = nullptr;
    persistent_data_entities::UserIntercomSummary m_userIntercomSummary;
    QList<qint16> m_pingRoundTripTimes;
    QString m_clientDeviceToken;
    QString m_voIpDeviceToken;
    QByteArray m_pushNotificationEncryptionKey;
    QByteArray m_udpCryptKey;
    // When the pool renews the key; -1 before the first.
    qint64 m_udpCryptKeyRenewalDeadline = -1;
};

} // namespace halvex_server_core
