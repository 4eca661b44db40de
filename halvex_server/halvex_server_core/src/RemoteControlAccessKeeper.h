#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>

namespace tcp_connection {
class TcpConnectionList;
}

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// Which users may control the screen that one session shares, per room. It
// tells the users who gain or lose the right, repeats the grants to their
// sessions that log in later and withdraws everything when the owner session
// goes. Grants live in memory only. Each session owns one; only one that
// holds grants follows the sessions of the pool, so that a login costs
// nothing per idle session.
class RemoteControlAccessKeeper : public QObject
{
    Q_OBJECT

public:
    RemoteControlAccessKeeper(HalvexServer *server, const QByteArray &ownerUserSessionId);

    // An empty list withdraws the room's grants.
    void setRemoteControlEnabled(qint64 roomId, QList<qint64> enabledUserIds);
    // Screen sharing in the room ended.
    void resetRoom(qint64 roomId);
    bool isRemoteControlEnabled(qint64 userId, qint64 roomId) const;

private:
    void onUserSessionCreated(halvex_server_core::UserSession *session);
    void onUserSessionIsAboutToBeDestroyed(halvex_server_core::UserSession *session);
    void resetAllRooms();
    // Follows the pool's sessions while there are grants, and stops after.
    void followSessionsWhileGranting();
    void sendRemoteControlStateTo(const QByteArray &userSessionId);
    // The owner's user, or -1 when the pool no longer knows the owner.
    qint64 allowerUserId() const;
    void send(qint64 roomId, const QList<qint64> &enabledUserIds,
              const tcp_connection::TcpConnectionList &connections) const;
    void sendToUsers(qint64 roomId, const QList<qint64> &enabledUserIds,
                     const QList<qint64> &receiverUserIds) const;

    HalvexServer *m_server;
    QByteArray m_ownerUserSessionId;
    // Each list ascending, without repeats and never empty.
    QMap<qint64, QList<qint64>> m_grants;
    bool m_isFollowingSessions = false;
};

} // namespace halvex_server_core
