#pragma once

#include "RequestHandler.h"

#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"

namespace network_message_processor_impl {

// Logs a user in, against the local user table or, for a directory user
// while a directory server is configured, against the directory; binds the
// connection to the session and tells a reused session's client its UDP key.
//
// A connection already bound to a session is refused: its binding cannot
// change, and a second session made for it would belong to no connection.
// So is a second login while one is in progress on the connection: a
// password check costs milliseconds of CPU, and a peer must not queue them
// faster than they are done.
class LoginRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::LoginRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;
    ~LoginRequestHandler() override;

    // The login starts one event-loop turn later.
    void process() override;

private:
    void start();
    void refuse(const QString &text);
    void endLoginOnConnection();
    void complete(const client_server_protocol::LoginResponse &loginResponse,
                  halvex_server_core::UserSession *userSessionOrNullptr);

    bool m_isLoginInProgressOnConnection = false;
};

} // namespace network_message_processor_impl
