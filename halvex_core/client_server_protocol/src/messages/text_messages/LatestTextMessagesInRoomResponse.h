/*
 * Declares the reply to LatestTextMessagesInRoomRequest as a response without an error entry: the
 * room id, then the message set, then the attachment set. In the text form, each set appears only
 * as its size.
 */
#pragma once

#include "framework/Message.h"
#include "records/SetAndRangeEntries.h"

namespace client_server_protocol {

// The newest messages of a room with their attachments, all of them.
class LatestTextMessagesInRoomResponse
    : public ResponseWithoutErrorEntryMessage<
          LatestTextMessagesInRoomResponse, NetworkMessageType::LatestTextMessagesInRoomResponse,
          Field<"m_roomId", Int64Entry>,
          Field<"m_textMessages", ThenEmptyEntry<TextMessageSetEntry<2147483647>>, AsSize>,
          Field<"m_attachments", AttachmentSetEntry, AsSize>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    // The bound given to TextMessageSetEntry is 2147483647, the largest qint32.
    TextMessageSet textMessages() const { return value<"m_textMessages">(); }
    AttachmentSet attachments() const { return value<"m_attachments">(); }
};

} // namespace client_server_protocol
