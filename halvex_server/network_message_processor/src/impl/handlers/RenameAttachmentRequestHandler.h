#pragma once

#include "RequestHandler.h"

#include "messages/attachments/RenameAttachmentRequest.h"

namespace network_message_processor_impl {

// Renames an attachment; its file on disk, stored by id, is not touched.
class RenameAttachmentRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::RenameAttachmentRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
