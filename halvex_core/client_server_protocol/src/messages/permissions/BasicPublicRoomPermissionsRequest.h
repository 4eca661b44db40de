#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the basic permissions of every public room.
class BasicPublicRoomPermissionsRequest
    : public RequestMessage<BasicPublicRoomPermissionsRequest,
                            NetworkMessageType::BasicPublicRoomPermissionsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
