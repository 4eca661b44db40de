#pragma once

#include <QList>
#include <QObject>

namespace engine {
class EngineEvent;
}

namespace halvex_server_core {

class HalvexServer;
class UserSession;

// A session's intercom summary was filtered by the user's permissions when
// the client set it. When the user joins or leaves a room, a membership changes or a
// basic room permission of the intercom changes, the stored summaries are
// filtered again, so that talking stops as soon as it is no longer allowed.
// Needs the server's engine.
class UsersIntercomPermissionsChangeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit UsersIntercomPermissionsChangeWatcher(HalvexServer *server);

private:
    void onEngineEvent(const engine::EngineEvent &event);
    void refilterUserIntercomSummaries(const QList<UserSession *> &sessions);

    HalvexServer *m_server;
};

} // namespace halvex_server_core
