#pragma once

#include "RequestHandler.h"

#include "messages/attachments/AttachmentPagesRequest.h"

namespace network_message_processor_impl {

// A room's attachments cut into pages with a checksum each.
class AttachmentPagesRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AttachmentPagesRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
