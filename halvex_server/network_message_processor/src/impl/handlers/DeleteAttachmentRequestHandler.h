#pragma once

#include "RequestHandler.h"

#include "messages/attachments/DeleteAttachmentRequest.h"

namespace network_message_processor_impl {

// Deletes an attachment; a message without text goes with its last file when
// the requester may delete it, any other message is marked as touched by him.
class DeleteAttachmentRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::DeleteAttachmentRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
