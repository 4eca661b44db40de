/*
 * Declares the handler for AcceptCallRequest; it inherits its constructor and overrides handle()
 * to accept a call for the requester's session.
 */
#pragma once

#include "RequestHandler.h"

#include "messages/calls/AcceptCallRequest.h"

namespace network_message_processor_impl {

// Takes a ringing call.
class AcceptCallRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AcceptCallRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
