#pragma once

#include "text_messages/TextMessageUserReactionGroup.h"

namespace persistent_data_entities {

// All reactions to one message, grouped by text. After setUserReaction no
// group is empty and the most used reaction comes first; as read from a blob
// the groups keep the blob's order.
class TextMessageUserReactions
{
public:
    const QList<TextMessageUserReactionGroup> &groups() const { return m_groups; }

    // Sets, replaces or (with the same text again, or an empty text) withdraws
    // the user's one reaction; a negative user id changes nothing.
    void setUserReaction(qint64 userId, const QString &reactionText);

    // The steps of setUserReaction.
    void insert(const TextMessageUserReaction &reaction);
    TextMessageUserReaction takeUserReaction(qint64 userId);
    void normalize();

    bool operator==(const TextMessageUserReactions &) const = default;

    // A malformed blob is logged and gives no reactions.
    static TextMessageUserReactions fromByteArray(const QByteArray &bytes);
    // No reactions give the empty byte array.
    QByteArray toByteArray() const;

private:
    QList<TextMessageUserReactionGroup> m_groups;
};

} // namespace persistent_data_entities
