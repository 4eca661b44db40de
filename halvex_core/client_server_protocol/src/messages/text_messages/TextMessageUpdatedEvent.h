#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// Tells the members of a room that a text message was updated.
class TextMessageUpdatedEvent
    : public NotificationMessage<TextMessageUpdatedEvent,
                                 NetworkMessageType::TextMessageUpdatedEvent,
                                 Field<"m_textMessage", ThenEmptyEntry<TextMessageEntry>>>
{
public:
    using Message::Message;
    const persistent_data_entities::TextMessage &textMessage() const
    {
        return value<"m_textMessage">();
    }
};

} // namespace client_server_protocol
