#pragma once

#include "messages/screen_sharing/NotifyScreenSharingFinishedCommand.h"

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor_impl {

// The sender stopped sharing its screen in a room: the remote-control grants
// of that room end and the room's members are told.
class NotifyScreenSharingFinishedCommandHandler
{
public:
    using MessageType = client_server_protocol::NotifyScreenSharingFinishedCommand;

    static void handle(const MessageType &message, halvex_server_core::HalvexServer *server,
                       halvex_server_core::UserSession *session,
                       tcp_connection::TcpConnection *connection);
};

} // namespace network_message_processor_impl
