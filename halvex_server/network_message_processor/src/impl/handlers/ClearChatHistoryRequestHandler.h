#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/ClearChatHistoryRequest.h"

namespace network_message_processor_impl {

// Deletes the top-level messages of a room created in a time range, with
// their discussions and files, shortly after the answer has gone out.
class ClearChatHistoryRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::ClearChatHistoryRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
