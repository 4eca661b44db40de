/*
 * The fieldless answer to SetPublicRoomModeratorRequest, registered too as that request's typed
 * error answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetPublicRoomModeratorResponse
    : public ResponseMessage<SetPublicRoomModeratorResponse,
                             NetworkMessageType::SetPublicRoomModeratorResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
