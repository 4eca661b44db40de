/*
 * Declares the fieldless answer to SetBasicGlobalPermissionsRequest, paired with it by
 * addErrorResponse.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetBasicGlobalPermissionsResponse
    : public ResponseMessage<SetBasicGlobalPermissionsResponse,
                             NetworkMessageType::SetBasicGlobalPermissionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
