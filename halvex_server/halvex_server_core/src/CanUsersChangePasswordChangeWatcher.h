#pragma once

#include <QObject>

namespace engine {
class EngineEvent;
}

namespace halvex_server_core {

class HalvexServer;

// When the server-wide permission to change one's password becomes Denied,
// nobody can be forced to change it any more: the flag is cleared for every
// user who has it. Needs the server's engine.
class CanUsersChangePasswordChangeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit CanUsersChangePasswordChangeWatcher(HalvexServer *server);

private:
    void onEngineEvent(const engine::EngineEvent &event);

    HalvexServer *m_server;
};

} // namespace halvex_server_core
