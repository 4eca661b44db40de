#pragma once

#include "RequestHandler.h"

#include "messages/attachments/AttachmentFileInfoRequest.h"

namespace network_message_processor_impl {

// How much of an attachment's file the server holds, for a resumed upload.
class AttachmentFileInfoRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AttachmentFileInfoRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
