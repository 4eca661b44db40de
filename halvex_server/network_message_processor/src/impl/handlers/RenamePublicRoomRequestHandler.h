#pragma once

#include "RequestHandler.h"

#include "messages/rooms/RenamePublicRoomRequest.h"

namespace network_message_processor_impl {

// Gives a room the name exactly as sent.
class RenamePublicRoomRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::RenamePublicRoomRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
