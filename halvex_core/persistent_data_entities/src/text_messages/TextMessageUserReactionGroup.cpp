/*
 * Keeps one text's reactions in a list ordered by time, oldest first. The constructor filters and
 * sorts the list, and insert keeps one entry per user while placing the new one by time.
 * indexOfUser and takeAt let callers find and remove a user's reaction.
 */
#include "text_messages/TextMessageUserReactionGroup.h"

#include <algorithm>

namespace persistent_data_entities {

TextMessageUserReactionGroup::TextMessageUserReactionGroup(
    const QList<TextMessageUserReaction> &reactions)
{
    for (const TextMessageUserReaction &reaction : reactions) {
        if (!reaction.isNull())
            m_reactions.append(reaction);
    }
    // std::sort is not stable, so reactions with equal times may come out in any order.
    std::sort(m_reactions.begin(), m_reactions.end(),
              [](const TextMessageUserReaction &a, const TextMessageUserReaction &b) {
                  return a.reactionUtcMillis() < b.reactionUtcMillis();
              });
}

QString TextMessageUserReactionGroup::reactionUnicodeText() const
{
    return m_reactions.isEmpty() ? QString() : m_reactions.first().reactionUnicodeText();
}

void TextMessageUserReactionGroup::insert(const TextMessageUserReaction &reaction)
{
    if (reaction.isNull())
        return;
    // Removing the old entry first keeps one reaction per user and lets the new time pick the
    // place.
    const qsizetype previous = indexOfUser(reaction.userId());
    if (previous >= 0)
        m_reactions.removeAt(previous);
    // This finds the first entry whose time is not before the new one, so the new reaction goes
    // ahead of equal times. For example, times 10, 20, 20 and a new 20 give index 1.
    const auto place = std::find_if(
        m_reactions.begin(), m_reactions.end(), [&](const TextMessageUserReaction &r) {
            return r.reactionUtcMillis() >= reaction.reactionUtcMillis();
        });
    m_reactions.insert(place, reaction);
}

TextMessageUserReaction TextMessageUserReactionGroup::takeAt(qsizetype index)
{
    if (index < 0 || index >= m_reactions.size())
        return TextMessageUserReaction();
    return m_reactions.takeAt(index);
}

qsizetype TextMessageUserReactionGroup::indexOfUser(qint64 userId) const
{
    for (qsizetype i = 0; i < m_reactions.size(); ++i) {
        if (m_reactions.at(i).userId() == userId)
            return i;
    }
    return -1;
}

} // namespace persistent_data_entities
