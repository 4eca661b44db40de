/*
 * Carries a whole edit of one text message: its id, its new type as a 16-bit enum entry, its
 * markup as an 8-bit one, its text, and a properties blob that the text form shows only by size.
 * The two using declarations bring those enum types from persistent_data_entities into this
 * namespace.
 */
#pragma once

#include "framework/Message.h"

#include "enumerations/TextMarkupType.h"
#include "enumerations/TextMessageType.h"

namespace client_server_protocol {

using persistent_data_entities::TextMarkupType;
using persistent_data_entities::TextMessageType;

// The new type, markup, text and properties of a message.
class UpdateTextMessageRequest
    : public RequestMessage<UpdateTextMessageRequest, NetworkMessageType::UpdateTextMessageRequest,
                            Field<"m_textMessageId", Int64Entry>,
                            Field<"m_textMessageType", Int16EnumEntry<TextMessageType>>,
                            Field<"m_textMarkupType", Int8EnumEntry<TextMarkupType>>,
                            Field<"m_text", StringEntry>, Field<"m_properties", BytesEntry, AsSize>>
{
public:
    using Message::Message;
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
    TextMessageType textMessageType() const { return value<"m_textMessageType">(); }
    TextMarkupType textMarkupType() const { return value<"m_textMarkupType">(); }
    QString text() const { return value<"m_text">(); }
    // The blob comes back as raw bytes; nothing in this class reads its contents.
    QByteArray properties() const { return value<"m_properties">(); }
};

} // namespace client_server_protocol
