#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The server's health figures.
class ServerHealthRequest
    : public RequestMessage<ServerHealthRequest, NetworkMessageType::ServerHealthRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
