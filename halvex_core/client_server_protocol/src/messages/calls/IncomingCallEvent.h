/*
 * Notification that rings a callee, carrying three fields in wire order: the call id bytes, the
 * room id and the caller's user id. Each accessor returns its field's decoded value.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Rings each session of the callee.
class IncomingCallEvent
    : public NotificationMessage<IncomingCallEvent, NetworkMessageType::IncomingCallEvent,
                                 Field<"m_callId", BytesEntry>, Field<"m_roomId", Int64Entry>,
                                 Field<"m_callerUserId", Int64Entry>>
{
public:
    using Message::Message;
    QByteArray callId() const { return value<"m_callId">(); }
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 callerUserId() const { return value<"m_callerUserId">(); }
};

} // namespace client_server_protocol
