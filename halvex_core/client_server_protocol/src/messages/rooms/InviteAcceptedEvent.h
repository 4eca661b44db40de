#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Tells the inviting user that the invited one accepted.
class InviteAcceptedEvent
    : public NotificationMessage<InviteAcceptedEvent, NetworkMessageType::InviteAcceptedEvent,
                                 Field<"m_roomId", Int64Entry>,
                                 Field<"m_recipientUserId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 recipientUserId() const { return value<"m_recipientUserId">(); }
};

} // namespace client_server_protocol
