#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/SetServerSslOptionsRequest.h"

namespace network_message_processor_impl {

// Stores the TLS options once the certificate, key and password (the stored
// one unless the request changes it) open together; never on a cloud server.
class SetServerSslOptionsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetServerSslOptionsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
