#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetSpecificRoomPermissionsRequest.
class SetSpecificRoomPermissionsResponse
    : public ResponseMessage<SetSpecificRoomPermissionsResponse,
                             NetworkMessageType::SetSpecificRoomPermissionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
