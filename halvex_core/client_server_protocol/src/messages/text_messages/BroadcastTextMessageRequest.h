/*
 * Declares the broadcast request as a RequestMessage whose Field list fixes the wire order:
 * recipients, message type, markup type, text, then the properties blob. The message type travels
 * as a 16-bit enum entry and the markup type as an 8-bit one. The properties field carries
 * AsLength, so its text form gives a length rather than the bytes.
 */
#pragma once

#include "framework/Message.h"
#include "records/SetAndRangeEntries.h"

#include "enumerations/TextMarkupType.h"
#include "enumerations/TextMessageType.h"

namespace client_server_protocol {

using persistent_data_entities::TextMarkupType;
using persistent_data_entities::TextMessageType;

// One message posted to many users and rooms.
class BroadcastTextMessageRequest
    : public RequestMessage<
          BroadcastTextMessageRequest, NetworkMessageType::BroadcastTextMessageRequest,
          Field<"m_recipients", BroadcastRecipientsEntry>,
          Field<"m_textMessageType", Int16EnumEntry<TextMessageType>>,
          Field<"m_textMarkupType", Int8EnumEntry<TextMarkupType>>, Field<"m_text", StringEntry>,
          Field<"m_properties", BytesEntry, AsLength>>
{
public:
    using Message::Message;
    // Each accessor names its field by the same label string as the Field list, so a renamed field
    // needs both places changed.
    TextMessageBroadcastRecipients recipients() const { return value<"m_recipients">(); }
    TextMessageType textMessageType() const { return value<"m_textMessageType">(); }
    TextMarkupType textMarkupType() const { return value<"m_textMarkupType">(); }
    QString text() const { return value<"m_text">(); }
    QByteArray properties() const { return value<"m_properties">(); }
};

} // namespace client_server_protocol
