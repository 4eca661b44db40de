#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/CreateTextMessageRequest.h"

namespace network_message_processor_impl {

// Posts a message into a room or a discussion. A message that the engine
// refuses to store is answered with an error, not with the id it would have had.
class CreateTextMessageRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::CreateTextMessageRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
