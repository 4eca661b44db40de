/*
 * The fieldless answer to RenamePublicRoomRequest, registered too as that request's typed error
 * answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class RenamePublicRoomResponse
    : public ResponseMessage<RenamePublicRoomResponse, NetworkMessageType::RenamePublicRoomResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
