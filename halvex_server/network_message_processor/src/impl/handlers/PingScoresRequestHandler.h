#pragma once

#include "RequestHandler.h"

#include "messages/connection/PingScoresRequest.h"

namespace network_message_processor_impl {

// Latency and jitter of the connected sessions of the requester's room mates.
class PingScoresRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::PingScoresRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
