#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/TextMessageIdToLastModifiedRequest.h"

namespace network_message_processor_impl {

// The last-modified times of a room's messages within an id range, by which
// a client finds the messages it must fetch again.
class TextMessageIdToLastModifiedRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::TextMessageIdToLastModifiedRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
