/*
 * Declares the handler for EndCallRequest, a TypedRequestHandler whose handle() passes the call id
 * to the call manager.
 */
#pragma once

#include "RequestHandler.h"

#include "messages/calls/EndCallRequest.h"

namespace network_message_processor_impl {

// Ends or declines a call.
class EndCallRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::EndCallRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
