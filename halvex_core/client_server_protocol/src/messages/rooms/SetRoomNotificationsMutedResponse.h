/*
 * The fieldless answer to SetRoomNotificationsMutedRequest, registered too as that request's typed
 * error answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetRoomNotificationsMutedResponse
    : public ResponseMessage<SetRoomNotificationsMutedResponse,
                             NetworkMessageType::SetRoomNotificationsMutedResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
