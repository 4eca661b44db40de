#pragma once

#include "RequestHandler.h"

#include "messages/attachments/SetAttachmentFileChecksumRequest.h"

namespace network_message_processor_impl {

// Records the SHA-1 that the uploading client computed, once, and opens the upload.
class SetAttachmentFileChecksumRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetAttachmentFileChecksumRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
