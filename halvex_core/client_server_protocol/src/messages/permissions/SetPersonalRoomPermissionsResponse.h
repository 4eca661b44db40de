#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetPersonalRoomPermissionsRequest.
class SetPersonalRoomPermissionsResponse
    : public ResponseMessage<SetPersonalRoomPermissionsResponse,
                             NetworkMessageType::SetPersonalRoomPermissionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
