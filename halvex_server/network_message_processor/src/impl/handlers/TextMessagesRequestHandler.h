#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/TextMessagesRequest.h"

namespace network_message_processor_impl {

// The listed messages that lie in the requester's rooms.
class TextMessagesRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::TextMessagesRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
