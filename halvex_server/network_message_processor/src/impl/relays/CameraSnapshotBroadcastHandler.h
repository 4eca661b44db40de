#pragma once

#include "messages/calls/CameraSnapshotBroadcast.h"

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor_impl {

// The sender's camera picture, passed on to everyone who shares a room with
// the sender; a picture in someone else's name is refused.
class CameraSnapshotBroadcastHandler
{
public:
    using MessageType = client_server_protocol::CameraSnapshotBroadcast;

    static void handle(const MessageType &message, halvex_server_core::HalvexServer *server,
                       halvex_server_core::UserSession *session,
                       tcp_connection::TcpConnection *connection);
};

} // namespace network_message_processor_impl
