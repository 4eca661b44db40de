/*
 * Builds a reaction from its text, user and time, and compares reactions so that all null ones
 * count as equal.
 */
#include "text_messages/TextMessageUserReaction.h"

namespace persistent_data_entities {

TextMessageUserReaction::TextMessageUserReaction(const QString &reactionUnicodeText, qint64 userId,
                                                 qint64 reactionUtcMillis)
    : m_reactionUnicodeText(reactionUnicodeText)
    , m_userId(userId)
    , m_reactionUtcMillis(reactionUtcMillis)
{
}

bool TextMessageUserReaction::operator==(const TextMessageUserReaction &other) const
{
    // Without this branch, a default reaction and one with user id -5 would differ by their
    // leftover text and time.
    if (isNull() || other.isNull())
        return isNull() && other.isNull();
    return m_reactionUnicodeText == other.m_reactionUnicodeText && m_userId == other.m_userId
        && m_reactionUtcMillis == other.m_reactionUtcMillis;
}

} // namespace persistent_data_entities
