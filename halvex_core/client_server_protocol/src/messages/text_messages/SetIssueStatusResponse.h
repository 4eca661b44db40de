#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetIssueStatusRequest.
class SetIssueStatusResponse
    : public ResponseMessage<SetIssueStatusResponse, NetworkMessageType::SetIssueStatusResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
