#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/TextMessagePagesRequest.h"

namespace network_message_processor_impl {

// The checksummed pages of a room's message ids, read on the main thread and
// cut on the thread pool.
class TextMessagePagesRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::TextMessagePagesRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    void process() override;
    bool writesNothing() const override { return true; }
};

} // namespace network_message_processor_impl
