/*
 * The fieldless answer to RemoveUserFromPublicRoomRequest, registered too as that request's typed
 * error answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class RemoveUserFromPublicRoomResponse
    : public ResponseMessage<RemoveUserFromPublicRoomResponse,
                             NetworkMessageType::RemoveUserFromPublicRoomResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
