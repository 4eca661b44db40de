#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/DeleteTextMessageRequest.h"

namespace network_message_processor_impl {

// Deletes a message with the replies of its discussion and their files.
class DeleteTextMessageRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::DeleteTextMessageRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
