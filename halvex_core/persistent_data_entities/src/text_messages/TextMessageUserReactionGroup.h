#pragma once

#include "text_messages/TextMessageUserReaction.h"

#include <QList>

namespace persistent_data_entities {

// The reactions that share one text, oldest first, each user at most once.
class TextMessageUserReactionGroup
{
public:
    TextMessageUserReactionGroup() = default;
    // Drops the null reactions and sorts the rest by time.
    explicit TextMessageUserReactionGroup(const QList<TextMessageUserReaction> &reactions);

    // The text of the first reaction; a null text for an empty group.
    QString reactionUnicodeText() const;
    const QList<TextMessageUserReaction> &reactions() const { return m_reactions; }
    qsizetype size() const { return m_reactions.size(); }
    bool isEmpty() const { return m_reactions.isEmpty(); }

    // Replaces the user's earlier reaction; goes before reactions of the same time.
    void insert(const TextMessageUserReaction &reaction);
    // The null reaction, with nothing changed, for an index out of range.
    TextMessageUserReaction takeAt(qsizetype index);
    // Index of the user's reaction, or -1.
    qsizetype indexOfUser(qint64 userId) const;

    bool operator==(const TextMessageUserReactionGroup &) const = default;

private:
    QList<TextMessageUserReaction> m_reactions;
};

} // namespace persistent_data_entities
