/*
 * Declares one chat message as a value with four ids, type, markup, text, properties and two
 * times. The default form is null. Afterwards only the text, the types, the modification time and
 * the read timestamps can change.
 */
#pragma once

#include "enumerations/TextMarkupType.h"
#include "enumerations/TextMessageType.h"
#include "text_messages/TextMessageProperties.h"

namespace persistent_data_entities {

// One chat message.
class TextMessage
{
public:
    // The null form.
    TextMessage() = default;
    // Takes both times as given; nothing here sets them from the clock.
    TextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                const TextMessageType &textMessageType, const TextMarkupType &textMarkupType,
                const QString &text, const TextMessageProperties &properties,
                qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 textMessageId() const { return m_textMessageId; }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }
    TextMarkupType textMarkupType() const { return m_textMarkupType; }
    const QString &text() const { return m_text; }
    const TextMessageProperties &properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    // A message with a parent above 0 belongs to that message's discussion.
    bool isInDiscussion() const { return isInDiscussion(m_parentTextMessageId); }
    // A parent of 0 or below means a top-level message; a parent of 42 means the discussion under
    // message 42.
    static bool isInDiscussion(qint64 parentTextMessageId) { return parentTextMessageId > 0; }
    // The four ids agree; nothing else is compared.
    bool hasSameKeys(const TextMessage &other) const;

    // These setters leave the modification time as it was; only setReadTimestampNow updates it on
    // its own.
    void setText(const QString &text) { m_text = text; }
    void setTextMarkupType(const TextMarkupType &type) { m_textMarkupType = type; }
    void setTextMessageType(const TextMessageType &type) { m_textMessageType = type; }
    void setLastModifiedUtcMillis(qint64 utcMillis) { m_lastModifiedUtcMillis = utcMillis; }
    // Records that the user has read the message now; the message counts as modified.
    void setReadTimestampNow(qint64 userId);

    // Compares every field, the null flag and properties included, so a copy on which
    // setReadTimestampNow was called no longer equals the original.
    bool operator==(const TextMessage &) const = default;

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_textMessageId = 0;
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    // Regular and plain text are also the null form's values, so the types alone don't show
    // whether a message is null.
    TextMessageType m_textMessageType = TextMessageType::Regular;
    TextMarkupType m_textMarkupType = TextMarkupType::TextPlain;
    QString m_text;
    TextMessageProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};

} // namespace persistent_data_entities
