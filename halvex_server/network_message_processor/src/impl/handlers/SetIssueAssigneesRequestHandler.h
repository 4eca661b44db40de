#pragma once

#include "RequestHandler.h"

#include "messages/text_messages/SetIssueAssigneesRequest.h"

namespace network_message_processor_impl {

// Replaces the assignees of an issue exactly as sent.
class SetIssueAssigneesRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetIssueAssigneesRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
