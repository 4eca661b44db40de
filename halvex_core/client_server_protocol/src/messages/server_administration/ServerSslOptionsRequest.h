#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the TLS options of the listening port.
class ServerSslOptionsRequest
    : public RequestMessage<ServerSslOptionsRequest, NetworkMessageType::ServerSslOptionsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
