#pragma once

#include "RequestHandler.h"

#include "messages/attachments/AttachmentThumbnailRequest.h"

namespace network_message_processor_impl {

// Hands out the thumbnail stored beside an attachment's file.
class AttachmentThumbnailRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AttachmentThumbnailRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
