#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/BroadcastTextMessageRequest.h"

namespace network_message_processor_impl {

// A text for many users or rooms. The server delivers no broadcasts, so the
// request is refused rather than reported as sent.
class BroadcastTextMessageRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::BroadcastTextMessageRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
