#pragma once

#include "RequestHandler.h"

#include "messages/rooms/DeleteRoomRequest.h"

namespace network_message_processor_impl {

// Deletes a room with its messages, attachments and memberships.
class DeleteRoomRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::DeleteRoomRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
