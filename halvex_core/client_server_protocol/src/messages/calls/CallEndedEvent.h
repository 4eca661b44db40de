/*
 * Notification that a call ended, carrying the call id bytes and the reason. The reason is read
 * through Int8EnumEntry<CallEndReason>, and AsName makes the text form show the reason's name
 * rather than its number.
 */
#pragma once

#include "framework/Message.h"
#include "messages/calls/CallEndReason.h"

namespace client_server_protocol {

// Tells one session that a call ended, and why.
class CallEndedEvent
    : public NotificationMessage<CallEndedEvent, NetworkMessageType::CallEndedEvent,
                                 Field<"m_callId", BytesEntry>,
                                 Field<"m_reason", Int8EnumEntry<CallEndReason>, AsName>>
{
public:
    using Message::Message;
    QByteArray callId() const { return value<"m_callId">(); }
    CallEndReason reason() const { return value<"m_reason">(); }
};

} // namespace client_server_protocol
