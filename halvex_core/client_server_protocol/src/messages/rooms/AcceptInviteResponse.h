#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to AcceptInviteRequest; the server only ever builds it to refuse
// the request.
class AcceptInviteResponse
    : public ResponseMessage<AcceptInviteResponse, NetworkMessageType::AcceptInviteResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
