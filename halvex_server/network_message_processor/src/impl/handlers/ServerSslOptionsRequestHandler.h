#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/ServerSslOptionsRequest.h"

namespace network_message_processor_impl {

// The stored TLS options without the private key's password.
class ServerSslOptionsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::ServerSslOptionsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
