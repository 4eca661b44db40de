#pragma once

#include "framework/Message.h"
#include "records/SetAndRangeEntries.h"

namespace client_server_protocol {

// The messages and attachments of a room for the Web API; never decoded
// nor copied. The text form shows only the counts.
class TextMessagesInRoomResponse
    : public ResponseWithoutErrorEntryMessage<
          TextMessagesInRoomResponse, NetworkMessageType::TextMessagesInRoomResponse,
          Field<"m_roomId", Int64Entry>,
          Field<"m_textMessages", ThenEmptyEntry<TextMessageSetEntry<2147483647>>, AsSize>,
          Field<"m_attachments", AttachmentSetEntry, AsSize>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    const TextMessageSet &textMessages() const { return value<"m_textMessages">(); }
    const AttachmentSet &attachments() const { return value<"m_attachments">(); }
};

} // namespace client_server_protocol
