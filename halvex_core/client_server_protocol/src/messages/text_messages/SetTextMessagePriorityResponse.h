#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetTextMessagePriorityRequest.
class SetTextMessagePriorityResponse
    : public ResponseMessage<SetTextMessagePriorityResponse,
                             NetworkMessageType::SetTextMessagePriorityResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
