#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Tells the members of a room that a text message was deleted.
class TextMessageDeletedEvent
    : public NotificationMessage<TextMessageDeletedEvent,
                                 NetworkMessageType::TextMessageDeletedEvent,
                                 Field<"m_textMessageId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
};

} // namespace client_server_protocol
