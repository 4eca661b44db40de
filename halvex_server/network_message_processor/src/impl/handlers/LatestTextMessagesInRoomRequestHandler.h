#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/LatestTextMessagesInRoomRequest.h"

namespace network_message_processor_impl {

// The newest messages of a room after a given one, with their files, as
// many as fit into one frame.
class LatestTextMessagesInRoomRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::LatestTextMessagesInRoomRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
