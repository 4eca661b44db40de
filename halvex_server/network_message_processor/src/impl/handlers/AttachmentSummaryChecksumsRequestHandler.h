#pragma once

#include "RequestHandler.h"

#include "messages/attachments/AttachmentSummaryChecksumsRequest.h"

namespace network_message_processor_impl {

// One checksum over the attachment pages of each of the requester's rooms.
class AttachmentSummaryChecksumsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AttachmentSummaryChecksumsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
