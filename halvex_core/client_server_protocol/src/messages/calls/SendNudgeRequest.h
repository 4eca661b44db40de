#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// An attention signal to chosen members of a room.
class SendNudgeRequest
    : public RequestMessage<SendNudgeRequest, NetworkMessageType::SendNudgeRequest,
                            Field<"m_roomId", Int64Entry>, Field<"m_userIds", Int64ListEntry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    const QList<qint64> &userIds() const { return value<"m_userIds">(); }
};

} // namespace client_server_protocol
