#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to DeclineInviteRequest; the server only ever builds it to refuse
// the request.
class DeclineInviteResponse
    : public ResponseMessage<DeclineInviteResponse, NetworkMessageType::DeclineInviteResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
