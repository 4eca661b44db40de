#pragma once

#include "RequestHandler.h"

#include "messages/sessions/LogoutRequest.h"

namespace network_message_processor_impl {

// Ends the requester's session once its answer has gone out.
class LogoutRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::LogoutRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
