#pragma once

#include "impl/handlers/LoginRoutine.h"

namespace engine {
class EngineEvent;
}

namespace network_message_processor_impl {

// Authenticates a directory user against the directory server. The server
// has no directory client yet: such a login ends as if the directory were
// unreachable, one event-loop turn after start(), so that the caller sees
// the same asynchronous outcome that a real directory login has.
class LoginViaDirectoryServerRoutine : public LoginRoutine
{
    Q_OBJECT

public:
    LoginViaDirectoryServerRoutine(const client_server_protocol::LoginRequest &loginRequest,
                                   halvex_server_core::HalvexServer *server);

    void start();

private slots:
    void onEngineEvent(const engine::EngineEvent &event);

private:
    void finish(LoginResponseStatus status);

    bool m_isFinished = false;
};

} // namespace network_message_processor_impl
