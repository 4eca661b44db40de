#pragma once

#include <QObject>

namespace client_server_protocol {
class NetworkMessage;
}

namespace engine {
class ServerPropertyChangedEngineEvent;
}

namespace halvex_server_core {

class HalvexServer;

// Turns a change of a stored server setting into its option-changed event:
// the basic permission sets to every session, the server options to the
// administrators, with the stored passwords blanked.
class ServerPropertyChangedEngineEventHandler : public QObject
{
public:
    ServerPropertyChangedEngineEventHandler(HalvexServer *server, QObject *parent);

    void handle(const engine::ServerPropertyChangedEngineEvent &event);

private:
    void sendToAllUserSessions(const client_server_protocol::NetworkMessage &message);
    // Chosen by the administrator flag alone, whatever the account's status.
    void sendToAdministrators(const client_server_protocol::NetworkMessage &message);

    HalvexServer *m_server;
};

} // namespace halvex_server_core
