/*
 * The fieldless answer to SetRoomArchivedRequest, registered too as that request's typed error
 * answer.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetRoomArchivedResponse
    : public ResponseMessage<SetRoomArchivedResponse, NetworkMessageType::SetRoomArchivedResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
