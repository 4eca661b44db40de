#pragma once

#include "messages/presence/TypingStateBroadcast.h"

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor_impl {

// A user typing in a room, passed on to the room's other sessions in the
// sender's own name, whatever user id the client put in.
class TypingStateBroadcastHandler
{
public:
    using MessageType = client_server_protocol::TypingStateBroadcast;

    static void handle(const MessageType &message, halvex_server_core::HalvexServer *server,
                       halvex_server_core::UserSession *session,
                       tcp_connection::TcpConnection *connection);
};

} // namespace network_message_processor_impl
