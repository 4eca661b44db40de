#pragma once

#include "sessions/UserSessionSnapshot.h"

#include <QObject>

class GreenTimer;

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// Keeps phone and web sessions across a restart of the server: while the
// server runs, every such session is written to the database as a snapshot
// (when it appears, when its device tokens or push key change, and all of
// them every minute); one event-loop turn after the server is built, the
// sessions of the snapshots that have not expired are made again with the ids
// they had, so that their clients go on with them. Desktop sessions live only
// as long as their connections and are never written.
//
// Nothing is written at shutdown: the sessions destroyed with the server keep
// the snapshots of the last save.
class UserSessionPreserver : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 saveIntervalMillis = 60000;

    // The server is the parent and must have an engine.
    explicit UserSessionPreserver(HalvexServer *server);

    // Phone sessions with a device token and web sessions.
    static bool isPreservable(const UserSession *session);
    static persistent_data_entities::UserSessionSnapshot userSessionSnapshotOf(const UserSession *session);
    bool isUserSessionSnapshotExpired(const persistent_data_entities::UserSessionSnapshot &snapshot) const;

private slots:
    void onUserSessionChanged(halvex_server_core::UserSession *session);
    void onUserSessionIsAboutToBeDestroyed(halvex_server_core::UserSession *session);
    void saveAllUserSessionSnapshots();
    void restoreUserSessionsFromSnapshots();

private:
    HalvexServer *m_server;
    GreenTimer *m_timer;
};

} // namespace halvex_server_core
