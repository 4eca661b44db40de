#pragma once

#include "RequestHandler.h"

#include "messages/calls/SendNudgeRequest.h"

namespace network_message_processor_impl {

// Nudges the named members of a room on every handshaken connection.
class SendNudgeRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SendNudgeRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
