#pragma once

#include "RequestHandler.h"

#include "messages/attachments/AttachmentIdToLastModifiedRequest.h"

namespace network_message_processor_impl {

// The last-modified times of a room's attachments within an id range.
class AttachmentIdToLastModifiedRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AttachmentIdToLastModifiedRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
