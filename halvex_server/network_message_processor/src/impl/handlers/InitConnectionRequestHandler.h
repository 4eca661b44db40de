#pragma once

#include "RequestHandler.h"

#include "messages/connection/InitConnectionRequest.h"

namespace network_message_processor_impl {

// A reconnecting client binds its new connection to the session it still
// holds, if that session is alive.
class InitConnectionRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::InitConnectionRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
