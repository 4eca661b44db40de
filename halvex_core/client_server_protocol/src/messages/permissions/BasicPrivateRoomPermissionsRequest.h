#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the basic permissions of every private room.
class BasicPrivateRoomPermissionsRequest
    : public RequestMessage<BasicPrivateRoomPermissionsRequest,
                            NetworkMessageType::BasicPrivateRoomPermissionsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
