#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/ServerHealthRequest.h"

namespace network_message_processor_impl {

// The process's resource use and load, the connection and session counts.
class ServerHealthRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::ServerHealthRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
