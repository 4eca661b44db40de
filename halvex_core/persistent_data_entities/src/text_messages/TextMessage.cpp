/*
 * Builds chat messages, compares their identifying ids, records when a user read a message and
 * renders messages as text for logs.
 */
#include "text_messages/TextMessage.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/CurrentUtcMillis.h"

namespace persistent_data_entities {

TextMessage::TextMessage(qint64 textMessageId, qint64 userId, qint64 roomId,
                         qint64 parentTextMessageId, const TextMessageType &textMessageType,
                         const TextMarkupType &textMarkupType, const QString &text,
                         const TextMessageProperties &properties, qint64 createdUtcMillis,
                         qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_textMessageId(textMessageId)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_parentTextMessageId(parentTextMessageId)
    , m_textMessageType(textMessageType)
    , m_textMarkupType(textMarkupType)
    , m_text(text)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

bool TextMessage::hasSameKeys(const TextMessage &other) const
{
    // Text, types, properties and times may differ, so a message edited in place still has the
    // same keys as before.
    return m_textMessageId == other.m_textMessageId && m_userId == other.m_userId
        && m_roomId == other.m_roomId && m_parentTextMessageId == other.m_parentTextMessageId;
}

void TextMessage::setReadTimestampNow(qint64 userId)
{
    // One clock read serves both fields, so the modification time equals the stored read time
    // exactly.
    const qint64 now = currentUtcMillis();
    m_lastModifiedUtcMillis = now;
    // A copy is changed and stored back through the setter; changing the local alone would leave
    // the properties as they were.
    TextMessageReadTimestamps timestamps = m_properties.textMessageReadTimestamps();
    timestamps.insert(userId, now);
    m_properties.setTextMessageReadTimestamps(timestamps);
}

QString TextMessage::toString() const
{
    // The whole text goes into the string, so log lines grow with the message.
    return ToStringBuilder(QStringLiteral("TextMessage"))
        .addBool("m_isNull", m_isNull)
        .addInt64("m_textMessageId", m_textMessageId)
        .addInt64("m_userId", m_userId)
        .addInt64("m_roomId", m_roomId)
        .addInt64("m_parentTextMessageId", m_parentTextMessageId)
        .addString("m_textMessageType.name()", m_textMessageType.name())
        .addString("m_textMarkupType.name()", m_textMarkupType.name())
        .addString("m_text", m_text)
        .addString("m_properties.toString()", m_properties.toString())
        .addInt64("m_createdUtcMillis", m_createdUtcMillis)
        .addInt64("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis)
        .toString();
}

} // namespace persistent_data_entities
