#pragma once

#include "messages/attachments/AttachmentChecksumCalculationProgressBroadcast.h"

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace tcp_connection {
class TcpConnection;
}

namespace network_message_processor_impl {

// How far the uploader has got with the checksum of a file, passed on to
// the members of the file's room, the uploader's own connections included.
class AttachmentChecksumCalculationProgressBroadcastHandler
{
public:
    using MessageType = client_server_protocol::AttachmentChecksumCalculationProgressBroadcast;

    static void handle(const MessageType &message, halvex_server_core::HalvexServer *server,
                       halvex_server_core::UserSession *session,
                       tcp_connection::TcpConnection *connection);
};

} // namespace network_message_processor_impl
