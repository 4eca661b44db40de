#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/UpdateTextMessageRequest.h"

namespace network_message_processor_impl {

// Edits a message's type, markup, text and the properties its author
// controls; read times, reactions and the edit time stay the server's.
class UpdateTextMessageRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::UpdateTextMessageRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
