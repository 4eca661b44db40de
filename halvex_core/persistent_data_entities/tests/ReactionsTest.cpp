/*
 * Exercises the reaction record of a message: groups keyed by reaction text, each holding one
 * timed reaction per user, together with their blob form and the per-user call that sets, replaces
 * or withdraws a reaction. The blob is an ArgList: a group count, then for each group the text, a
 * reaction count and int64 pairs of user id and time. Reading sorts what it reads, and a malformed
 * blob reads as no groups. Only some malformed shapes log a critical line.
 */
#include "text_messages/TextMessageUserReactions.h"

#include "serialization/ArgReader.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace persistent_data_entities {
namespace {

using test_support::LogCapturingTest;

const QString A = QString::fromUtf8("👍");
const QString B = QString::fromUtf8("🎉");

class ReactionsTest : public LogCapturingTest
{
protected:
    // "text:user,user | text:user" in group order.
    static QString shape(const TextMessageUserReactions &reactions)
    {
        QStringList groups;
        for (const TextMessageUserReactionGroup &group : reactions.groups()) {
            QStringList users;
            for (const TextMessageUserReaction &reaction : group.reactions())
                users.append(QString::number(reaction.userId()));
            groups.append(group.reactionUnicodeText() + QLatin1Char(':') + users.join(','));
        }
        return groups.join(QStringLiteral(" | "));
    }

    // Users 1 and 2 with A (1 earlier), user 3 with B.
    static TextMessageUserReactions threeReactions()
    {
        TextMessageUserReactions reactions;
        reactions.insert(TextMessageUserReaction(A, 1, 100));
        reactions.insert(TextMessageUserReaction(A, 2, 200));
        reactions.insert(TextMessageUserReaction(B, 3, 300));
        // normalize puts the groups into their canonical order, so this value matches one read
        // back from its own blob.
        reactions.normalize();
        return reactions;
    }
};

TEST_F(ReactionsTest, BlobHoldsGroupsWithTheirReactions)
{
    const QByteArray blob = threeReactions().toByteArray();
    ArgReader reader(blob);
    // Group count 2; the larger A group, with two reactions, comes before B.
    EXPECT_EQ(reader.readInt32(), 2);
    EXPECT_EQ(reader.readString(), A);
    EXPECT_EQ(reader.readInt32(), 2);
    EXPECT_EQ(reader.readInt64(), 1);
    EXPECT_EQ(reader.readInt64(), 100);
    EXPECT_EQ(reader.readInt64(), 2);
    EXPECT_EQ(reader.readInt64(), 200);
    EXPECT_EQ(reader.readString(), B);
    EXPECT_EQ(reader.readInt32(), 1);
    EXPECT_EQ(reader.readInt64(), 3);
    EXPECT_EQ(reader.readInt64(), 300);
    EXPECT_FALSE(reader.hasNext());
    EXPECT_FALSE(reader.hasError()) << reader.errorText().toStdString();

    // Reading and rewriting reproduce the same bytes, and an empty record writes no bytes at all
    // rather than a zero count.
    EXPECT_EQ(TextMessageUserReactions::fromByteArray(blob), threeReactions());
    EXPECT_EQ(TextMessageUserReactions::fromByteArray(blob).toByteArray(), blob);
    EXPECT_EQ(TextMessageUserReactions().toByteArray(), QByteArray());
    EXPECT_TRUE(TextMessageUserReactions::fromByteArray(QByteArray()).groups().isEmpty());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(ReactionsTest, SetReplaceAndWithdraw)
{
    TextMessageUserReactions reactions = threeReactions();
    // User 2 leaves A for B. B now holds two reactions and is listed first, with user 2 after user
    // 3.
    reactions.setUserReaction(2, B);
    EXPECT_EQ(shape(reactions), B + ":3,2 | " + A + ":1");

    // Setting the reaction the user already has withdraws it, which leaves B and A with one user
    // each.
    reactions.setUserReaction(2, B);
    // Groups of equal size come in no defined order.
    QStringList groups = shape(reactions).split(" | ");
    groups.sort();
    EXPECT_EQ(groups, QStringList({B + ":3", A + ":1"}));

    // Empty text withdraws user 1's reaction, and the A group, now empty, disappears.
    reactions.setUserReaction(1, QString());
    EXPECT_EQ(shape(reactions), B + ":3");

    const TextMessageUserReactions before = reactions;
    // Withdrawing for a user with no reaction, and setting a reaction for id -1, both leave the
    // record unchanged.
    reactions.setUserReaction(9, QString());
    reactions.setUserReaction(-1, A);
    EXPECT_EQ(reactions, before);
}

TEST_F(ReactionsTest, EmptyTextOfAUserWithoutReactionKeepsTheBlobOrder)
{
    TextMessageUserReactions reactions;
    reactions.insert(TextMessageUserReaction(A, 1, 100));
    reactions.insert(TextMessageUserReaction(B, 2, 100));
    reactions.insert(TextMessageUserReaction(B, 3, 200));
    // The record was filled without normalize, and the no-op withdrawal does not reorder it: A
    // still comes before the larger B group.
    reactions.setUserReaction(7, QString());
    EXPECT_EQ(shape(reactions), A + ":1 | " + B + ":2,3");
}

TEST_F(ReactionsTest, GroupOrdersByTimeAndPutsTheNewerOfEqualTimesFirst)
{
    TextMessageUserReactionGroup group;
    group.insert(TextMessageUserReaction(A, 1, 500));
    group.insert(TextMessageUserReaction(A, 2, 500));
    // Reactions are ordered by ascending time. User 1's later insert at 900 replaces the entry at
    // 500, so the order becomes 3 (100), 2 (500), 1 (900).
    group.insert(TextMessageUserReaction(A, 3, 100));
    group.insert(TextMessageUserReaction(A, 1, 900)); // replaces user 1's earlier reaction
    // A default, null reaction is not stored, so the size stays 3.
    group.insert(TextMessageUserReaction());
    QList<qint64> users;
    for (const TextMessageUserReaction &reaction : group.reactions())
        users.append(reaction.userId());
    EXPECT_EQ(users, QList<qint64>({3, 2, 1}));
    // Index 3 is past the end and yields a null reaction rather than failing.
    EXPECT_TRUE(group.takeAt(3).isNull());
    EXPECT_EQ(group.size(), 3);

    // The constructor drops the reaction with null text and the one with user id -1, then sorts
    // the rest, so user 4 (time 100) leads.
    const TextMessageUserReactionGroup built(
        {TextMessageUserReaction(A, 5, 200), TextMessageUserReaction(QString(), 6, 1),
         TextMessageUserReaction(A, -1, 1), TextMessageUserReaction(A, 4, 100)});
    ASSERT_EQ(built.size(), 2);
    EXPECT_EQ(built.reactions().first().userId(), 4);
    EXPECT_TRUE(TextMessageUserReactionGroup().reactionUnicodeText().isNull());
}

TEST_F(ReactionsTest, ReadingBlobs)
{
    // One group whose reactions are stored newest first; reading sorts them by time, which gives
    // user 4 and then user 5.
    ArgList unsorted;
    unsorted.appendInt32(1);
    unsorted.appendString(A);
    unsorted.appendInt32(2);
    unsorted.appendInt64(5);
    unsorted.appendInt64(200);
    unsorted.appendInt64(4);
    unsorted.appendInt64(100);
    const TextMessageUserReactions read
        = TextMessageUserReactions::fromByteArray(unsorted.toByteArray());
    EXPECT_EQ(shape(read), A + ":4,5");

    ArgList negativeCounts;
    negativeCounts.appendInt32(-3);
    // A negative count reads as no groups and logs no critical line.
    EXPECT_TRUE(
        TextMessageUserReactions::fromByteArray(negativeCounts.toByteArray()).groups().isEmpty());
    EXPECT_EQ(criticalCount(), 0);

    ArgList cutShort;
    cutShort.appendInt32(1);
    cutShort.appendString(A);
    cutShort.appendInt32(2);
    cutShort.appendInt64(5);
    cutShort.appendInt64(200);
    cutShort.appendInt64(4);
    // The last int64 is missing. Reads 0 to 5 succeed, so the failing read is index 6, and the
    // whole record is discarded.
    EXPECT_TRUE(TextMessageUserReactions::fromByteArray(cutShort.toByteArray()).groups().isEmpty());
    EXPECT_EQ(criticalCountStartingWith("\"Cannot read qint64 by index 6\""), 1);

    ArgList hugeCount;
    hugeCount.appendInt32(std::numeric_limits<qint32>::max());
    EXPECT_TRUE(
        TextMessageUserReactions::fromByteArray(hugeCount.toByteArray()).groups().isEmpty());
    EXPECT_TRUE(TextMessageUserReactions::fromByteArray("\xff\xff").groups().isEmpty());
    // Three critical lines in all, one of them from the cut-short blob; the negative count logged
    // none.
    EXPECT_EQ(criticalCount(), 3);
}

} // namespace
} // namespace persistent_data_entities
