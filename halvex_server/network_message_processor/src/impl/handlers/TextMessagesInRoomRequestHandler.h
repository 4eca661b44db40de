#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/TextMessagesInRoomRequest.h"

namespace network_message_processor_impl {

// The messages of a room (or of one discussion) next to a boundary message,
// forwards or backwards, with their files, as many as fit into one frame.
class TextMessagesInRoomRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::TextMessagesInRoomRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
