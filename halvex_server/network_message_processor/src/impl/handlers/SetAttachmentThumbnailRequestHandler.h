#pragma once

#include "RequestHandler.h"

#include "messages/attachments/SetAttachmentThumbnailRequest.h"

namespace network_message_processor_impl {

// Stores the thumbnail that the uploading client made of a file, as sent, and
// marks the attachment as having one. Failures are only logged.
class SetAttachmentThumbnailRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetAttachmentThumbnailRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
