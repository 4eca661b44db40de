#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to EndCallRequest; an unknown call is no error.
class EndCallResponse : public ResponseMessage<EndCallResponse, NetworkMessageType::EndCallResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
