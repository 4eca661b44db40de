/*
 * The answer to SendNudgeRequest; it declares no fields of its own.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SendNudgeResponse
    : public ResponseMessage<SendNudgeResponse, NetworkMessageType::SendNudgeResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
