#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to AcceptCallRequest.
class AcceptCallResponse
    : public ResponseMessage<AcceptCallResponse, NetworkMessageType::AcceptCallResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
