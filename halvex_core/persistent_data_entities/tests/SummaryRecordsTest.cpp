/*
 * Checks the byte forms of two summary records built on ArgList. An unread summary writes the user
 * id first, then each room id followed by its message ids; broadcast recipients write their four
 * fields in constructor order. Null records write nothing and an empty blob reads back null. A
 * blob that stops partway reads null and logs one critical message.
 */
#include "summaries/TextMessageBroadcastRecipients.h"
#include "summaries/UnreadTextMessagesSummary.h"

#include "serialization/ArgList.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using namespace persistent_data_entities;

using SummaryRecordsTest = test_support::LogCapturingTest;

TEST_F(SummaryRecordsTest, UnreadSummaryRoundTrip)
{
    // Room 2 is given second but sits at index 1, so rooms are written in ascending id order, and
    // its empty id list does not drop it.
    const UnreadTextMessagesSummary summary(9, {{4, {30, 10}}, {2, {}}});
    ArgList args;
    ASSERT_TRUE(ArgList::fromByteArray(summary.toByteArray(), &args));
    qint64 firstRoomId = 0;
    ASSERT_TRUE(args.getInt64(1, &firstRoomId));
    EXPECT_EQ(firstRoomId, 2);
    EXPECT_EQ(UnreadTextMessagesSummary::fromByteArray(summary.toByteArray()), summary);

    const UnreadTextMessagesSummary noRooms(9, {});
    ArgList userIdOnly;
    userIdOnly.appendInt64(9);
    EXPECT_EQ(noRooms.toByteArray(), userIdOnly.toByteArray());
    const UnreadTextMessagesSummary read
        = UnreadTextMessagesSummary::fromByteArray(userIdOnly.toByteArray());
    EXPECT_FALSE(read.isNull());
    EXPECT_TRUE(read.unreadTextMessageIdsByRoomId().isEmpty());

    EXPECT_TRUE(UnreadTextMessagesSummary().toByteArray().isEmpty());
    EXPECT_TRUE(UnreadTextMessagesSummary::fromByteArray({}).isNull());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(SummaryRecordsTest, UnreadSummaryEndingAfterARoomIdIsNull)
{
    ArgList args;
    args.appendInt64(9);
    // After user 9, room 4 and its ids, room 5 has no vector behind it, so the whole read fails
    // rather than keeping room 4.
    args.appendInt64(4);
    args.appendInt64Vector({1});
    args.appendInt64(5);
    EXPECT_TRUE(UnreadTextMessagesSummary::fromByteArray(args.toByteArray()).isNull());
    EXPECT_EQ(criticalCount(), 1);
}

TEST_F(SummaryRecordsTest, BroadcastRecipients)
{
    const TextMessageBroadcastRecipients recipients({3, 1}, false, {}, true);
    EXPECT_EQ(TextMessageBroadcastRecipients::fromByteArray(recipients.toByteArray()), recipients);
    EXPECT_EQ(recipients.toString(),
              "TextMessageBroadcastRecipients[m_userIdsToSendTo={3, 1}, m_isSendToAllUsers=false, "
              "m_roomIdsToSendTo={}, m_isSendToAllRooms=true]");
    EXPECT_TRUE(TextMessageBroadcastRecipients().toByteArray().isEmpty());
    EXPECT_TRUE(TextMessageBroadcastRecipients::fromByteArray({}).isNull());
    EXPECT_EQ(criticalCount(), 0);

    ArgList truncated;
    truncated.appendInt64Vector({1});
    truncated.appendBool(true);
    // Only the first two of the four fields are present, so the read gives null and the critical
    // count rises to one.
    EXPECT_TRUE(TextMessageBroadcastRecipients::fromByteArray(truncated.toByteArray()).isNull());
    EXPECT_EQ(criticalCount(), 1);
}

} // namespace
