#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A user began or stopped typing in a room, passed on to the room unchanged.
// m_editingTextMessageId is -1 for a new message and then not sent.
class TypingStateBroadcast
    : public NotificationMessage<
          TypingStateBroadcast, NetworkMessageType::TypingStateBroadcast,
          Field<"m_userId", Int64Entry>, Field<"m_roomId", Int64Entry>,
          Field<"m_isTyping", BoolEntry>,
          Field<"m_editingTextMessageId", OmittedWhenEqual<Int64Entry, qint64(-1)>,
                WhenCountAtLeast<4>, AbsentValue<qint64(-1)>>>
{
public:
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    qint64 roomId() const { return value<"m_roomId">(); }
    bool isTyping() const { return value<"m_isTyping">(); }
    qint64 editingTextMessageId() const { return value<"m_editingTextMessageId">(); }
};

} // namespace client_server_protocol
