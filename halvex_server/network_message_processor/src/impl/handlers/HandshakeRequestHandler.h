#pragma once

#include "RequestHandler.h"

#include "messages/connection/HandshakeRequest.h"

namespace network_message_processor_impl {

// Records the client's protocol version on its connection and tells the
// client the versions and message types the server speaks. Any number of
// times, before or after login.
class HandshakeRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::HandshakeRequest>
{
public:
    static constexpr int protocolVersion = 21;

    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
