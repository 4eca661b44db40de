/*
 * The fieldless answer to SetAutoAddNewUsersToRoomRequest; addRoomMessages registers it but pairs
 * it as no typed error answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetAutoAddNewUsersToRoomResponse
    : public ResponseMessage<SetAutoAddNewUsersToRoomResponse,
                             NetworkMessageType::SetAutoAddNewUsersToRoomResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
