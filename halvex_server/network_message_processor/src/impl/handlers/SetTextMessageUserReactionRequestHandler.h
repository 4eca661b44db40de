#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/SetTextMessageUserReactionRequest.h"

namespace network_message_processor_impl {

// Sets, replaces or withdraws (with an empty text) the requester's reaction to
// a message; the same reaction again changes nothing but the message's time.
class SetTextMessageUserReactionRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetTextMessageUserReactionRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
