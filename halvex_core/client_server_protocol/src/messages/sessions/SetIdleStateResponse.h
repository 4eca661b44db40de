/*
 * Declares the answer to SetIdleStateRequest.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// It adds no fields to ResponseMessage.
class SetIdleStateResponse
    : public ResponseMessage<SetIdleStateResponse, NetworkMessageType::SetIdleStateResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
