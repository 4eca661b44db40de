#pragma once

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor_impl {

// Where a relayed message came from: the sender's session and connection,
// and the server it passes through.
struct RelayContext
{
    halvex_server_core::HalvexServer *server;
    halvex_server_core::UserSession *session;
    tcp_connection::TcpConnection *connection;
};

} // namespace network_message_processor_impl
