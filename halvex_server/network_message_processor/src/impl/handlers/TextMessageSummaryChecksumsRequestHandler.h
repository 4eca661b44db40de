#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/TextMessageSummaryChecksumsRequest.h"

namespace network_message_processor_impl {

// One checksum per room of the requester over its messages' ids and
// last-modified times, by which a client finds the rooms it must resynchronise.
class TextMessageSummaryChecksumsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::TextMessageSummaryChecksumsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
