/*
 * Declares the fieldless answer to SetBasicPrivateRoomPermissionsRequest, paired with it by
 * addErrorResponse.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetBasicPrivateRoomPermissionsResponse
    : public ResponseMessage<SetBasicPrivateRoomPermissionsResponse,
                             NetworkMessageType::SetBasicPrivateRoomPermissionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
