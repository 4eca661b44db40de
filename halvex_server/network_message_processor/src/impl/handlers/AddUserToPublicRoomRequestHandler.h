#pragma once

#include "RequestHandler.h"

#include "messages/rooms/AddUserToPublicRoomRequest.h"

namespace network_message_processor_impl {

// Makes a user a member of a room; a member already in it stays as he is.
class AddUserToPublicRoomRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AddUserToPublicRoomRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
