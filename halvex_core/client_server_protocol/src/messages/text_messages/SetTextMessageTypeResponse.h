#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetTextMessageTypeRequest.
class SetTextMessageTypeResponse
    : public ResponseMessage<SetTextMessageTypeResponse,
                             NetworkMessageType::SetTextMessageTypeResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
