/*
 * The fieldless answer to DeleteRoomRequest, registered too as that request's typed error answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class DeleteRoomResponse
    : public ResponseMessage<DeleteRoomResponse, NetworkMessageType::DeleteRoomResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
