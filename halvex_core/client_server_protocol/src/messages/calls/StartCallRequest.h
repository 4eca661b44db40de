#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Rings a user in a room. The call id is the caller's choice and names the
// call in every later message about it.
class StartCallRequest
    : public RequestMessage<StartCallRequest, NetworkMessageType::StartCallRequest,
                            Field<"m_callId", BytesEntry>, Field<"m_roomId", Int64Entry>,
                            Field<"m_calleeUserId", Int64Entry>>
{
public:
    using Message::Message;
    const QByteArray &callId() const { return value<"m_callId">(); }
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 calleeUserId() const { return value<"m_calleeUserId">(); }
};

} // namespace client_server_protocol
