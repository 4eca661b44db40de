#pragma once

#include "RequestHandler.h"

#include "messages/connection/PingTimesRequest.h"

namespace network_message_processor_impl {

// The latest round-trip times of the sessions of the requester's room mates.
class PingTimesRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::PingTimesRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
