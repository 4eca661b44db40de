#pragma once

#include "RequestHandler.h"

#include "messages/rooms/CreatePrivateRoomRequest.h"

namespace network_message_processor_impl {

// Opens the one private room of the requester with another user, or brings
// back the one that the requester had abandoned.
class CreatePrivateRoomRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::CreatePrivateRoomRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
