/*
 * Tests text-message requests and responses: the optional page size, read timestamps that must
 * match their ids, the cleared-history range computed from an age against a manual clock, the size
 * budget of a messages response, and the direction flag of a page request. Bodies come from bodyOf
 * with the request id first, and the fixture counts the log lines that decoding writes.
 */
#include "BodyCases.h"
#include "messages/text_messages/ClearChatHistoryRequest.h"
#include "messages/text_messages/SetTextMessagesReadTimestampsRequest.h"
#include "messages/text_messages/TextMessagePagesRequest.h"
#include "messages/text_messages/TextMessageSummaryChecksumsRequest.h"
#include "messages/text_messages/TextMessagesInRoomRequest.h"
#include "messages/text_messages/TextMessagesResponse.h"

#include "prime/ManualClock.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <limits>

using namespace client_server_protocol;

namespace {

class TextMessageMessagesTest : public test_support::LogCapturingTest
{
};

TEST_F(TextMessageMessagesTest, pageSizeIsReadOnlyFromABodyOfExactlyItsLength)
{
    // The body is request id 4 and room 9; the page size is read only as the third and last entry,
    // otherwise it defaults to 10, and only a third entry of another type makes the request null
    // with a page size of 0.
    struct Case
    {
        const char *name;
        ArgList args;
        bool isNull;
        qint32 perPage;
    } cases[] = {
        {"no page size", bodyOf(4, qint64(9)),
         false, 10},
        {"page size", bodyOf(4, qint64(9), 25),
         false, 25},
        {"one entry more", bodyOf(4, qint64(9), 25, 7),
         false, 10},
        {"page size of another type", bodyOf(4, qint64(9), QStringLiteral("x")),
         true, 0},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const TextMessagePagesRequest request = TextMessagePagesRequest::fromArgs(testCase.args);
        EXPECT_EQ(request.isNull(), testCase.isNull);
        EXPECT_EQ(request.textMessagesPerPage(), testCase.perPage);
    }
    // Re-decoding the first case prints the default page size of 10.
    EXPECT_EQ(TextMessagePagesRequest::fromArgs(cases[0].args).toString(),
              QStringLiteral("TextMessagePagesRequest[isNull()=false, requestId()=4, m_roomId=9, "
                             "m_textMessagesPerPage=10]"));
    EXPECT_EQ(TextMessagePagesRequest().toString(),
              QStringLiteral("TextMessagePagesRequest[isNull()=true, requestId()=0, m_roomId=0, "
                             "m_textMessagesPerPage=0]"));

    // A checksums request with only its id also defaults to 10 per page, while a bool in the page
    // size's place makes it null.
    const auto checksums = TextMessageSummaryChecksumsRequest::fromArgs(
        bodyOf(4));
    EXPECT_EQ(checksums.textMessagesPerPage(), 10);
    EXPECT_TRUE(TextMessageSummaryChecksumsRequest::fromArgs(bodyOf(4, true)).isNull());
}

TEST_F(TextMessageMessagesTest, readTimesMustMatchTheIdsWhenGiven)
{
    // Times must be absent, empty, or one per id; each mismatch logs one Wrong readTimestamps size
    // line and nothing else.
    struct Case
    {
        const char *name;
        ArgList args;
        bool isNull;
    } cases[] = {
        {"two times for three ids", bodyOf(1, QList<qint64>{1, 2, 3}, QList<qint64>{10, 20}),
         true},
        {"no times", bodyOf(1, QList<qint64>{1, 2, 3}, QList<qint64>{}),
         false},
        {"older peer without times", bodyOf(1, QList<qint64>{1, 2, 3}),
         false},
        {"a time without ids", bodyOf(1, QList<qint64>{}, QList<qint64>{5}),
         true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(SetTextMessagesReadTimestampsRequest::fromArgs(testCase.args).isNull(),
                  testCase.isNull);
    }
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong readTimestamps size")), 2);
    EXPECT_EQ(criticalCount(), 2);
    // Re-encoding the body without times gives three entries, so the times list is written even
    // when the peer sent none.
    EXPECT_EQ(SetTextMessagesReadTimestampsRequest::fromArgs(cases[2].args).toArgs().count(), 3);
}

// Request id 5, room 7, the age, then an absolute range of 1000 to 2000; an age of -1 selects that
// range.
ArgList clearBody(qint64 olderThanMillis)
{
    return bodyOf(5, qint64(7), qint64(olderThanMillis), qint64(1000), qint64(2000));
}

TEST_F(TextMessageMessagesTest, clearedHistoryRangeComesFromAnAgeOrAnAbsoluteRange)
{
    // The clock stands at 10,000,000 ms, so an age of 3,600,000 ms gives a local range from 0 to
    // 6,400,000.
    const ManualClock clock(10'000'000);
    const ClearChatHistoryRequest absolute = ClearChatHistoryRequest::fromArgs(clearBody(-1));
    EXPECT_EQ(absolute.toLocalTimeTopLevelTextMessageCreatedTimeRange(), TimeRange(1000, 2000));
    EXPECT_TRUE(
        absolute.toString().startsWith(QStringLiteral("ClearChatHistoryRequest[m_roomId=7, ")));

    const ClearChatHistoryRequest byAge = ClearChatHistoryRequest::fromArgs(clearBody(3'600'000));
    // For an age the stored range stays null and the local range is computed from the clock when
    // asked for.
    EXPECT_TRUE(byAge.topLevelTextMessageCreatedTimeRange().isNull());
    EXPECT_EQ(byAge.toLocalTimeTopLevelTextMessageCreatedTimeRange(),
              TimeRange(0, 10'000'000 - 3'600'000));
    // The written range entries, 3 and 4, are 0 rather than the computed bounds, so only the age
    // travels.
    const ArgList written = byAge.toArgs();
    qint64 start = -1;
    qint64 end = -1;
    EXPECT_TRUE(written.getInt64(3, &start) && written.getInt64(4, &end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);

    // An age the clock cannot subtract gives no range rather than a wrapped one.
    const ClearChatHistoryRequest hugeAge
        = ClearChatHistoryRequest::fromArgs(clearBody(std::numeric_limits<qint64>::min()));
    // The request itself stays valid; only the computed range is null.
    EXPECT_FALSE(hugeAge.isNull());
    EXPECT_TRUE(hugeAge.toLocalTimeTopLevelTextMessageCreatedTimeRange().isNull());

    EXPECT_TRUE(
        ClearChatHistoryRequest().toLocalTimeTopLevelTextMessageCreatedTimeRange().isNull());
    EXPECT_EQ(criticalCount(), 0);
    // Dropping the last range entry leaves four entries and a null request; this runs after the
    // zero-critical check, so its log line is not counted.
    ArgList fourEntries = clearBody(-1);
    fourEntries.removeLast();
    EXPECT_TRUE(ClearChatHistoryRequest::fromArgs(fourEntries).isNull());
}

TEST_F(TextMessageMessagesTest, responseLeavesOutWhatExceedsTheBudgetAndSaysHowMany)
{
    using namespace persistent_data_entities;
    // Each text is 4,000,000 characters, so the budget holds only the first of the five messages
    // and one warning counts the other four.
    const QString bigText(4'000'000, QLatin1Char('x'));
    QList<TextMessage> messages;
    for (qint64 id = 1; id <= 5; ++id) {
        messages.append(TextMessage(id, 1, 1, 0, TextMessageType::Regular,
                                    TextMarkupType::TextPlain, bigText, TextMessageProperties(), 0,
                                    0));
    }
    const TextMessagesResponse response(3, TextMessageSet(messages));
    const TextMessagesResponse decoded = TextMessagesResponse::fromArgs(response.toArgs());
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.textMessages().size(), 1);
    EXPECT_EQ(decoded.textMessages().at(0).textMessageId(), 1);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg,
                                       QStringLiteral("4 TextMessages were not serialized")),
              1);
}

TEST_F(TextMessageMessagesTest, pageDirectionTravelsAsForwardFlag)
{
    // The direction is written as a bool at entry 5, true only for Forward.
    for (auto direction :
         {TextMessagesInRoomDirection::Backward, TextMessagesInRoomDirection::Forward}) {
        const TextMessagesInRoomRequest request(0, 1, 0, 5, 20, direction);
        bool isForward = false;
        ASSERT_TRUE(request.toArgs().getBool(5, &isForward));
        EXPECT_EQ(isForward, direction == TextMessagesInRoomDirection::Forward);
    }
}

} // namespace
