#pragma once

#include "RequestHandler.h"

#include "messages/rooms/CreatePublicRoomRequest.h"

namespace network_message_processor_impl {

// Creates a public room whose only member, and moderator, is the requester.
class CreatePublicRoomRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::CreatePublicRoomRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
