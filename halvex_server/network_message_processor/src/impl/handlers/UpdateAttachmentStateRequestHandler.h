#pragma once

#include "RequestHandler.h"

#include "messages/attachments/UpdateAttachmentStateRequest.h"

namespace network_message_processor_impl {

// Moves an attachment through the states that its uploading client reports.
// The states of the server's own checksum check, and the final state, are the
// server's to set: a client that asks for them is refused.
class UpdateAttachmentStateRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::UpdateAttachmentStateRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
