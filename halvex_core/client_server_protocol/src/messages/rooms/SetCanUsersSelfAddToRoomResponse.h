/*
 * The fieldless answer to SetCanUsersSelfAddToRoomRequest; addRoomMessages registers it but pairs
 * it as no typed error answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetCanUsersSelfAddToRoomResponse
    : public ResponseMessage<SetCanUsersSelfAddToRoomResponse,
                             NetworkMessageType::SetCanUsersSelfAddToRoomResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
