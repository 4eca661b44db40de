#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Accepts a ringing call on this session.
class AcceptCallRequest
    : public RequestMessage<AcceptCallRequest, NetworkMessageType::AcceptCallRequest,
                            Field<"m_callId", BytesEntry>>
{
public:
    using Message::Message;
    QByteArray callId() const { return value<"m_callId">(); }
};

} // namespace client_server_protocol
