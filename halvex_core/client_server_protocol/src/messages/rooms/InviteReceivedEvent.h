#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Tells a user that another invited him to a room.
class InviteReceivedEvent
    : public NotificationMessage<InviteReceivedEvent, NetworkMessageType::InviteReceivedEvent,
                                 Field<"m_roomId", Int64Entry>, Field<"m_senderUserId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 senderUserId() const { return value<"m_senderUserId">(); }
};

} // namespace client_server_protocol
