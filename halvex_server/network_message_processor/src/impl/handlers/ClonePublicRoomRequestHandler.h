#pragma once

#include "RequestHandler.h"

#include "messages/rooms/ClonePublicRoomRequest.h"

namespace network_message_processor_impl {

// A new public room with the members of another and their personal
// settings, the requester as its moderator, and default room settings.
class ClonePublicRoomRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::ClonePublicRoomRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
