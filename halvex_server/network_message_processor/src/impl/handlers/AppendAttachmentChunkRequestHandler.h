#pragma once

#include "RequestHandler.h"

#include "messages/attachments/AppendAttachmentChunkRequest.h"

namespace network_message_processor_impl {

// Writes one chunk of an upload at the end of the attachment's file.
class AppendAttachmentChunkRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AppendAttachmentChunkRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
