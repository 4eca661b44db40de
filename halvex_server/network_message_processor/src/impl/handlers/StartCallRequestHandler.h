/*
 * Declares the handler of a StartCallRequest. Its handle() builds and returns the response
 * directly.
 */
#pragma once

#include "RequestHandler.h"

#include "messages/calls/StartCallRequest.h"

namespace network_message_processor_impl {

// Rings every session of the callee.
class StartCallRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::StartCallRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
