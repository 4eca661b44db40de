#pragma once

#include "enumerations/TextMessageType.h"
#include "framework/Message.h"

namespace client_server_protocol {

// Sets the type of a text message. A number outside the enumeration is not refused:
// it becomes the enumeration's fallback.
class SetTextMessageTypeRequest
    : public RequestMessage<
          SetTextMessageTypeRequest, NetworkMessageType::SetTextMessageTypeRequest,
          Field<"m_textMessageId", Int64Entry, NullValue<qint64(-1)>>,
          Field<"m_textMessageType", Int16EnumEntry<persistent_data_entities::TextMessageType>>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
    persistent_data_entities::TextMessageType textMessageType() const
    {
        return value<"m_textMessageType">();
    }
};

} // namespace client_server_protocol
