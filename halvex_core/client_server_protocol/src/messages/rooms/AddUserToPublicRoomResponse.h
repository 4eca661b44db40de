/*
 * Declares a fieldless response for adding a user to a single public room.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class AddUserToPublicRoomResponse
    : public ResponseMessage<AddUserToPublicRoomResponse,
                             NetworkMessageType::AddUserToPublicRoomResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
