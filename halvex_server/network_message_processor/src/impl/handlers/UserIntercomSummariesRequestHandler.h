#pragma once

#include "RequestHandler.h"

#include "messages/sessions/UserIntercomSummariesRequest.h"

namespace network_message_processor_impl {

// The intercom summaries of the requester and his room mates.
class UserIntercomSummariesRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::UserIntercomSummariesRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
