/*
 * The fieldless answer to SetCanUsersSelfRemoveFromRoomRequest; addRoomMessages registers it but
 * pairs it as no typed error answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetCanUsersSelfRemoveFromRoomResponse
    : public ResponseMessage<SetCanUsersSelfRemoveFromRoomResponse,
                             NetworkMessageType::SetCanUsersSelfRemoveFromRoomResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
