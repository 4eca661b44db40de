#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the server-wide basic permissions of every user.
class BasicGlobalPermissionsRequest
    : public RequestMessage<BasicGlobalPermissionsRequest,
                            NetworkMessageType::BasicGlobalPermissionsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
