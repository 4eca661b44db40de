/*
 * Declares the room-leave handler on the typed request base, with the base's constructors
 * inherited; handle() does all of its work.
 */
#pragma once

#include "RequestHandler.h"

#include "messages/rooms/RemoveUserFromPublicRoomRequest.h"

namespace network_message_processor_impl {

// Ends a user's membership of a room.
class RemoveUserFromPublicRoomRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::RemoveUserFromPublicRoomRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
