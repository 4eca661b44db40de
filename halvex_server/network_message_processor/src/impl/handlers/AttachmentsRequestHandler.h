#pragma once

#include "RequestHandler.h"

#include "messages/attachments/AttachmentsRequest.h"

namespace network_message_processor_impl {

// The attachments named by id; ids of missing ones are left out.
class AttachmentsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AttachmentsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
