#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetIssueTypeRequest.
class SetIssueTypeResponse
    : public ResponseMessage<SetIssueTypeResponse, NetworkMessageType::SetIssueTypeResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
