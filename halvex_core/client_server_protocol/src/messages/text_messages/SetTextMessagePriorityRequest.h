#pragma once

#include "enumerations/TextMessagePriority.h"
#include "framework/Message.h"

namespace client_server_protocol {

// Sets the priority of a text message. A number outside the enumeration is not refused:
// it becomes the enumeration's fallback.
class SetTextMessagePriorityRequest
    : public RequestMessage<SetTextMessagePriorityRequest,
                            NetworkMessageType::SetTextMessagePriorityRequest,
                            Field<"m_textMessageId", Int64Entry, NullValue<qint64(-1)>>,
                            Field<"m_textMessagePriority",
                                  Int8EnumEntry<persistent_data_entities::TextMessagePriority>>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
    persistent_data_entities::TextMessagePriority textMessagePriority() const
    {
        return value<"m_textMessagePriority">();
    }
};

} // namespace client_server_protocol
