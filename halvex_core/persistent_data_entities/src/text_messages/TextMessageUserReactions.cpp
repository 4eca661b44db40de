/*
 * Holds a message's reactions in groups by text, with each user in at most one group.
 * setUserReaction runs takeUserReaction, then insert, then normalize, which drops empty groups and
 * puts larger groups first. The blob holds a group count, then each group's text, its reaction
 * count, and pairs of user id and time.
 */
#include "text_messages/TextMessageUserReactions.h"

#include "record_conventions/CurrentUtcMillis.h"
#include "serialization/ArgReader.h"

#include <QDebug>

#include <algorithm>

namespace persistent_data_entities {

void TextMessageUserReactions::setUserReaction(qint64 userId, const QString &reactionText)
{
    if (userId < 0)
        return;
    // Taking the old reaction out first moves a user whose text changed from one group to the
    // other, rather than leaving them in both.
    const TextMessageUserReaction previous = takeUserReaction(userId);
    // With nothing to withdraw and nothing to add, this returns before normalize, so a blob's
    // group order stays as read.
    if (reactionText.isEmpty() && previous.isNull())
        return;
    // The same text again withdraws the reaction, as an empty text does.
    if (!reactionText.isEmpty() && previous.reactionUnicodeText() != reactionText)
        insert(TextMessageUserReaction(reactionText, userId, currentUtcMillis()));
    // This also runs after a plain withdrawal, since taking the reaction can leave its group
    // empty.
    normalize();
}

void TextMessageUserReactions::insert(const TextMessageUserReaction &reaction)
{
    for (TextMessageUserReactionGroup &group : m_groups) {
        if (group.reactionUnicodeText() == reaction.reactionUnicodeText()) {
            group.insert(reaction);
            return;
        }
    }
    // A new text gets a group at the end, and normalize then moves it by size.
    m_groups.append(TextMessageUserReactionGroup({reaction}));
}

TextMessageUserReaction TextMessageUserReactions::takeUserReaction(qint64 userId)
{
    for (TextMessageUserReactionGroup &group : m_groups) {
        const qsizetype index = group.indexOfUser(userId);
        if (index >= 0)
            return group.takeAt(index);
    }
    return TextMessageUserReaction();
}

void TextMessageUserReactions::normalize()
{
    m_groups.removeIf([](const TextMessageUserReactionGroup &group) { return group.isEmpty(); });
    // std::sort is not stable. For example, sizes 1, 3, 3 become 3, 3, 1, with the two threes in
    // either order.
    std::sort(m_groups.begin(), m_groups.end(),
              [](const TextMessageUserReactionGroup &a, const TextMessageUserReactionGroup &b) {
                  return a.size() > b.size();
              });
}

TextMessageUserReactions TextMessageUserReactions::fromByteArray(const QByteArray &bytes)
{
    TextMessageUserReactions result;
    if (bytes.isEmpty())
        return result;
    ArgReader reader(bytes);
    const qint32 groupCount = reader.readInt32();
    for (qint32 g = 0; g < groupCount && !reader.hasError(); ++g) {
        const QString text = reader.readString();
        const qint32 reactionCount = reader.readInt32();
        QList<TextMessageUserReaction> reactions;
        for (qint32 r = 0; r < reactionCount && !reader.hasError(); ++r) {
            const qint64 userId = reader.readInt64();
            const qint64 reactionUtcMillis = reader.readInt64();
            // Every reaction takes the group's text, stored once per group. A negative user id
            // read here makes a null reaction that the group constructor drops.
            reactions.append(TextMessageUserReaction(text, userId, reactionUtcMillis));
        }
        result.m_groups.append(TextMessageUserReactionGroup(reactions));
    }
    // Any read error discards the partly built groups, so a blob is used whole or not at all.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return TextMessageUserReactions();
    }
    return result;
}

QByteArray TextMessageUserReactions::toByteArray() const
{
    if (m_groups.isEmpty())
        return QByteArray();
    ArgList args;
    args.appendInt32(qint32(m_groups.size()));
    for (const TextMessageUserReactionGroup &group : m_groups) {
        args.appendString(group.reactionUnicodeText());
        args.appendInt32(qint32(group.size()));
        for (const TextMessageUserReaction &reaction : group.reactions()) {
            args.appendInt64(reaction.userId());
            args.appendInt64(reaction.reactionUtcMillis());
        }
    }
    return args.toByteArray();
}

} // namespace persistent_data_entities
