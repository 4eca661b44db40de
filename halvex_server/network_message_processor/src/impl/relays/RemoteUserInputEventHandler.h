#pragma once

#include "messages/screen_sharing/RemoteUserInputEvent.h"

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor_impl {

// Keyboard and mouse input of a remote controller, passed on only from the
// user who was granted control to the sessions of the user who granted it
// in that room.
class RemoteUserInputEventHandler
{
public:
    using MessageType = client_server_protocol::RemoteUserInputEvent;

    static void handle(const MessageType &message, halvex_server_core::HalvexServer *server,
                       halvex_server_core::UserSession *session,
                       tcp_connection::TcpConnection *connection);
};

} // namespace network_message_processor_impl
