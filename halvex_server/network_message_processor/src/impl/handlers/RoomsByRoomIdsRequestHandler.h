#pragma once

#include "RequestHandler.h"

#include "messages/rooms/RoomsByRoomIdsRequest.h"

namespace network_message_processor_impl {

// The named rooms that the requester is a member of, with their memberships;
// other ids are left out.
class RoomsByRoomIdsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::RoomsByRoomIdsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
