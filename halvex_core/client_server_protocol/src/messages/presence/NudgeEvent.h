#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A user nudged the receiver from a room.
class NudgeEvent
    : public NotificationMessage<NudgeEvent, NetworkMessageType::NudgeEvent,
                                 Field<"m_roomId", Int64Entry>, Field<"m_senderUserId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 senderUserId() const { return value<"m_senderUserId">(); }
};

} // namespace client_server_protocol
