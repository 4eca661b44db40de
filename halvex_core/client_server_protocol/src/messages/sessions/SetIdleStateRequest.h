#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Whether the user has gone idle at this client or is active again.
class SetIdleStateRequest
    : public RequestMessage<SetIdleStateRequest, NetworkMessageType::SetIdleStateRequest,
                            Field<"m_isIdleState", BoolEntry>>
{
public:
    using Message::Message;
    bool isIdleState() const { return value<"m_isIdleState">(); }
};

} // namespace client_server_protocol
