#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SendInviteRequest; the server only ever builds it to refuse
// the request.
class SendInviteResponse
    : public ResponseMessage<SendInviteResponse, NetworkMessageType::SendInviteResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
