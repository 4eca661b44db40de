#pragma once

#include "sessions/UserSessionSnapshot.h"

#include <QObject>

class GreenTimer;

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// Lets phone and web sessions survive a restart: while the server runs, a
// snapshot of each such session is kept in the database (written when the
// session is made or its tokens change, all of them again every minute,
// deleted when the session ends); at start the sessions whose snapshots have
// not expired come back with their old ids. Nothing is written at shutdown:
// the last periodic save is what the next start finds.
//
// Needs the server's engine.
class UserSessionPreserver : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 saveIntervalMillis = 60000;

    explicit UserSessionPreserver(HalvexServer *server);

    // A phone with a device token, or a web client.
    static bool isPreservable(const UserSession *session);
    static persistent_data_entities::UserSessionSnapshot userSessionSnapshotOf(
            const UserSession *session);

private:
    void onUserSessionChanged(halvex_server_core::UserSession *session);
    void onUserSessionIsAboutToBeDestroyed(halvex_server_core::UserSession *session);
    void saveAllUserSessionSnapshots();
    void restoreUserSessionsFromSnapshots();
    bool isUserSessionSnapshotExpired(
            const persistent_data_entities::UserSessionSnapshot &snapshot) const;

    HalvexServer *m_server;
    GreenTimer *m_timer;
};

} // namespace halvex_server_core
