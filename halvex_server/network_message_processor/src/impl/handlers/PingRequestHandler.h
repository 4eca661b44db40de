#pragma once

#include "RequestHandler.h"

#include "messages/connection/PingRequest.h"

namespace network_message_processor_impl {

// Answers a ping at once with the server's time and, for a logged-in
// connection, keeps the round-trip time the client measured last.
class PingRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::PingRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
