/*
 * Declares the create request as a RequestMessage whose Field list fixes the wire order: room,
 * parent message, message type, markup type, text, properties. TextMessageMessageGroup registers
 * it, and TextMessageEventMessageGroup maps CreateTextMessageResponse as its error response.
 */
#pragma once

#include "framework/Message.h"

#include "enumerations/TextMarkupType.h"
#include "enumerations/TextMessageType.h"

namespace client_server_protocol {

using persistent_data_entities::TextMarkupType;
using persistent_data_entities::TextMessageType;

// A new message in a room, top-level for parent id 0, else in the parent's
// discussion. The properties blob travels unparsed.
class CreateTextMessageRequest
    : public RequestMessage<
          CreateTextMessageRequest, NetworkMessageType::CreateTextMessageRequest,
          Field<"m_roomId", Int64Entry>, Field<"m_parentTextMessageId", Int64Entry>,
          Field<"m_textMessageType", Int16EnumEntry<TextMessageType>>,
          Field<"m_textMarkupType", Int8EnumEntry<TextMarkupType>>, Field<"m_text", StringEntry>,
          Field<"m_properties", BytesEntry, AsLength>>
{
public:
    using Message::Message;
    // Each accessor looks its field up by the label string used in the Field list, so a renamed
    // field needs both places changed.
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 parentTextMessageId() const { return value<"m_parentTextMessageId">(); }
    // The message type is read from a 16-bit enum entry, while the markup type below comes from an
    // 8-bit one.
    TextMessageType textMessageType() const { return value<"m_textMessageType">(); }
    TextMarkupType textMarkupType() const { return value<"m_textMarkupType">(); }
    QString text() const { return value<"m_text">(); }
    QByteArray properties() const { return value<"m_properties">(); }
};

} // namespace client_server_protocol
