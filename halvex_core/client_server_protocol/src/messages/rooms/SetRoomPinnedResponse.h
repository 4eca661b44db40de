/*
 * The fieldless answer to SetRoomPinnedRequest, registered too as that request's typed error
 * answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetRoomPinnedResponse
    : public ResponseMessage<SetRoomPinnedResponse, NetworkMessageType::SetRoomPinnedResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
