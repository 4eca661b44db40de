#pragma once

#include "enumerations/ClientType.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QString>

#include <map>

class GreenTimer;

namespace tcp_connection {
class TcpConnection;
}

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// The one owner and directory of the live user sessions: by id, by id hash
// and by user. Every session's signals come out of it as its own, so the rest
// of the server connects once, and it tells a session when its last
// connection is going away. A session announces its changes here itself,
// before its own signals, rather than through connections of its own, and
// one timer of the pool renews the sessions' UDP keys: a timer of each
// session's own would cost an idle one about as much as the session itself.
class UserSessionPool : public QObject
{
    Q_OBJECT

public:
    // The server's connection pool must exist already.
    explicit UserSessionPool(HalvexServer *server);
    // The sessions go without any signal of this pool.
    ~UserSessionPool() override;

    // Never null. The caller chooses the id (a new one from
    // UserSession::generateUserSessionId, or a stored one).
    UserSession *createUserSession(qint64 userId, const QByteArray &userSessionId,
                                   persistent_data_entities::ClientType clientType,
                                   const QString &clientDeviceToken, const QString &voIpDeviceToken,
                                   const QByteArray &pushNotificationEncryptionKey,
                                   bool isClientSignedByProductionCertificate);

    // Null or empty when unknown.
    UserSession *userSessionById(const QByteArray &userSessionId) const;
    UserSession *userSessionByIdHash(const QByteArray &userSessionIdHash) const;
    // Most recently added first.
    QList<UserSession *> userSessionsByUserId(qint64 userId) const;
    // In list order; a user listed twice gives his sessions twice.
    QList<UserSession *> userSessionsByUserIds(const QList<qint64> &userIds) const;
    // The sessions of the rooms' members, each once, at its first place.
    QList<UserSession *> userSessionsByRoomIds(const QList<qint64> &roomIds) const;
    QList<UserSession *> allUserSessions() const;
    bool hasUserSessions(qint64 userId) const { return m_userSessionsByUserId.contains(userId); }
    // The users with at least one session, each once.
    QList<qint64> userIdsWithSessions() const { return m_userSessionsByUserId.uniqueKeys(); }
    int userSessionCount() const { return int(m_userSessionsById.size()); }

signals:
    void userSessionCreated(halvex_server_core::UserSession *session);
    // The session is still complete and findable.
    void userSessionIsAboutToBeDestroyed(halvex_server_core::UserSession *session);
    void userSessionIdleStateChanged(halvex_server_core::UserSession *session);
    void userSessionUserIntercomSummaryChanged(halvex_server_core::UserSession *session);
    void userSessionClientSettingsChanged(halvex_server_core::UserSession *session);
    void userSessionUdpCryptKeyChanged(halvex_server_core::UserSession *session);
    void userSessionClientDeviceTokenChanged(halvex_server_core::UserSession *session);
    void userSessionVoIpDeviceTokenChanged(halvex_server_core::UserSession *session);
    void userSessionPushNotificationEncryptionKeyChanged(halvex_server_core::UserSession *session);
    // Before the session's own reaction, which may end it.
    void lastConnectionForUserSessionIsAboutToBeDestroyed(halvex_server_core::UserSession *session);

private slots:
    void onConnectionIsAboutToBeDestroyed(tcp_connection::TcpConnection *connection);

private:
    // The sessions announce themselves.
    friend class UserSession;

    void addUserSession(UserSession *session);
    void onUserSessionIsAboutToBeDestroyed(halvex_server_core::UserSession *session);
    // The deadline is on Clock's monotonic clock.
    void scheduleUdpCryptKeyRenewal(UserSession *session, qint64 deadline);
    void cancelUdpCryptKeyRenewal(UserSession *session, qint64 deadline);
    void renewDueUdpCryptKeys();
    void armUdpCryptKeyRenewalTimer();

    HalvexServer *m_server;
    QHash<QByteArray, UserSession *> m_userSessionsById;
    QHash<QByteArray, UserSession *> m_userSessionsByIdHash;
    QMultiHash<qint64, UserSession *> m_userSessionsByUserId;
    // Earliest first; among equal deadlines the most recently scheduled
    // first, as the timers of a thread fire.
    std::multimap<qint64, UserSession *> m_udpCryptKeyRenewals;
    GreenTimer *m_udpCryptKeyRenewalTimer;
};

} // namespace halvex_server_core
