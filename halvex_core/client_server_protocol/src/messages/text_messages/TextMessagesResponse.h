#pragma once

#include "framework/Message.h"
#include "records/SetAndRangeEntries.h"

namespace client_server_protocol {

// The messages found, as many as fit 90 % of 8 MiB; those with the greatest
// ids are left out first.
class TextMessagesResponse
    : public ResponseWithoutErrorEntryMessage<
          TextMessagesResponse, NetworkMessageType::TextMessagesResponse,
          Field<"m_textMessages", ThenEmptyEntry<TextMessageSetEntry<7549747>>, AsSize>>
{
public:
    using Message::Message;
    TextMessageSet textMessages() const { return value<"m_textMessages">(); }
};

} // namespace client_server_protocol
