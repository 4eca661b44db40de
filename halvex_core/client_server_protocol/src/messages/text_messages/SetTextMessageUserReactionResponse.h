#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetTextMessageUserReactionRequest.
class SetTextMessageUserReactionResponse
    : public ResponseMessage<SetTextMessageUserReactionResponse,
                             NetworkMessageType::SetTextMessageUserReactionResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
