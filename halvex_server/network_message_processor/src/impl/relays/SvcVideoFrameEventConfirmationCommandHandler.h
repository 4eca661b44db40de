#pragma once

#include "messages/calls/SvcVideoFrameEventConfirmationCommand.h"

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor_impl {

// The sender's client confirms a video frame, which tells the session's
// quality manager whether the client keeps up.
class SvcVideoFrameEventConfirmationCommandHandler
{
public:
    using MessageType = client_server_protocol::SvcVideoFrameEventConfirmationCommand;

    static void handle(const MessageType &message, halvex_server_core::HalvexServer *server,
                       halvex_server_core::UserSession *session,
                       tcp_connection::TcpConnection *connection);
};

} // namespace network_message_processor_impl
