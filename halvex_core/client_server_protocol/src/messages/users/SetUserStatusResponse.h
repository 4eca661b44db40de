/*
 * Declares the fieldless response to SetUserStatusRequest; addUserMessages pairs the two through
 * addErrorResponse.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetUserStatusResponse
    : public ResponseMessage<SetUserStatusResponse, NetworkMessageType::SetUserStatusResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
