#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SendScreenVideoFrameRequest.
class SendScreenVideoFrameResponse
    : public ResponseMessage<SendScreenVideoFrameResponse,
                             NetworkMessageType::SendScreenVideoFrameResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
