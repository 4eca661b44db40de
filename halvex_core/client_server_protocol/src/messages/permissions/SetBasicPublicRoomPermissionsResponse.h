/*
 * Declares the fieldless answer to SetBasicPublicRoomPermissionsRequest, paired with it by
 * addErrorResponse.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetBasicPublicRoomPermissionsResponse
    : public ResponseMessage<SetBasicPublicRoomPermissionsResponse,
                             NetworkMessageType::SetBasicPublicRoomPermissionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
