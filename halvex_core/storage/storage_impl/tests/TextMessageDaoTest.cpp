/*
 * Tests TextMessageDaoImpl against the conversation that ConversationFixture stores before each
 * test. The expectations below show its shape: messages 1 to 6 sit in room 10 and messages 7 and 8
 * in room 20. User 1 wrote the odd ids, user 2 wrote 2, 4 and 6, and user 3 wrote 8. Messages 1 to
 * 6 were created at id * 100, and messages 1 to 7 were last modified at id * 100 + 10. In room 10,
 * messages 1, 2 and 5 are top level, 3 and 6 reply to 1, and 4 replies to 2.
 */
#include "ConversationFixture.h"

#include "storage/StorageException.h"
#include "storage_impl/TextMessageDaoImpl.h"

#include <functional>
#include <limits>

using namespace persistent_data_entities;
using storage::StorageException;
using storage_impl::TextMessageDaoImpl;

namespace {

using TextMessageDaoTest = ConversationFixture;
using IdList = QList<qint64>;

TEST_F(TextMessageDaoTest, RowsComeBackAsWrittenWithTheTextAsUtf8Bytes)
{
    for (const TextMessage &message : conversation())
        EXPECT_EQ(messages()->findTextMessageByTextMessageId(message.textMessageId()), message);
    // An unknown id gives a null message.
    EXPECT_TRUE(messages()->findTextMessageByTextMessageId(99).isNull());

    // Text is stored as a blob of UTF-8 bytes; SQLite's hex() writes upper-case digits, hence
    // toUpper on the expected side.
    EXPECT_EQ(
        column0("SELECT typeof(TEXT_MESSAGE_TEXT) FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = 1"),
        QStringList({"blob"}));
    EXPECT_EQ(column0("SELECT hex(TEXT_MESSAGE_TEXT) FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = 1"),
              QStringList({QString::fromLatin1(
                  QStringLiteral("<p>Message 1 ✓ Grüße</p>").toUtf8().toHex().toUpper())}));

    TextMessage withoutText = sampleTextMessage(9, 1, 20, 0, 900);
    withoutText.setText(QString());
    // A null text is stored as SQL NULL and reads back empty.
    messages()->insertTextMessage(withoutText);
    EXPECT_EQ(
        column0("SELECT typeof(TEXT_MESSAGE_TEXT) FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = 9"),
        QStringList({"null"}));
    EXPECT_TRUE(messages()->findTextMessageByTextMessageId(9).text().isEmpty());

    // A leading U+FEFF is text, not a byte-order mark to drop.
    TextMessage withMark = sampleTextMessage(10, 1, 20, 0, 1000);
    withMark.setText(QString(QChar(0xFEFF)) + QStringLiteral("marked"));
    messages()->insertTextMessage(withMark);
    EXPECT_EQ(messages()->findTextMessageByTextMessageId(10).text(), withMark.text());
}

TEST_F(TextMessageDaoTest, UpdateRewritesEveryColumnButTheId)
{
    const TextMessage changed(3, 2, 20, 7, TextMessageType::Meeting, TextMarkupType::TextPlain,
                              QStringLiteral("edited"), issueProperties(IssueStatus::Declined, {1}),
                              333, 444);
    // Rewrites message 3 with every field changed.
    messages()->updateTextMessage(changed);
    // An unknown id changes nothing and throws nothing; the count of 8 below shows that no row was
    // added.
    messages()->updateTextMessage(sampleTextMessage(99, 1, 10, 0, 1));

    EXPECT_EQ(messages()->findTextMessageByTextMessageId(3), changed);
    EXPECT_EQ(messages()->findTextMessageByTextMessageId(4), conversation().at(3));
    EXPECT_EQ(messages()->textMessageCount(), 8);
}

TEST_F(TextMessageDaoTest, UnknownStoredTypeAndMarkupReadAsTheFallbacks)
{
    // Raw values that match no member of either enum.
    sql("UPDATE TEXT_MESSAGE SET TEXT_MESSAGE_TYPE = 7, TEXT_MARKUP_TYPE = 99 WHERE "
        "TEXT_MESSAGE_ID = 2");
    // Drops earlier lines so that only the read's logs are counted.
    logs().clear();

    const TextMessage message = messages()->findTextMessageByTextMessageId(2);

    EXPECT_EQ(message.textMessageType(), TextMessageType::Regular);
    EXPECT_EQ(message.textMarkupType(), TextMarkupType::TextPlain);
    // One critical line for each unknown value.
    EXPECT_EQ(criticalCountStartingWith("Unexpected value:"), 2);
}

// A delete call, and the ids expected to remain after it.
struct DeleteCase
{
    const char *label;
    std::function<void(storage::TextMessageDao *)> remove;
    IdList remaining;
};

class TextMessageDeleteTest : public ConversationFixture,
                              public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(TextMessageDeleteTest, RemovesItsRowsOnly)
{
    GetParam().remove(messages());
    // The remaining ids come back in ascending order.
    EXPECT_EQ(messages()->selectAllTextMessageIds(), GetParam().remaining);
}

// In byRoomAndRange both ends of the range are inclusive. Room 20 with 2 to 7 removes only 7,
// since 8 lies outside and the others are in room 10. Room 10 with 2 to 4 removes 2, 3 and 4,
// which leaves 1, 5, 6 and 8. A range whose first id is above its last removes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMessageDeleteTest,
    ::testing::Values(
        DeleteCase {"byId",
                    [](auto dao) { dao->deleteTextMessageByTextMessageId(4); },
                    {1, 2, 3, 5, 6, 7, 8}},
        DeleteCase {"byUser", [](auto dao) { dao->deleteTextMessagesByUserId(1); }, {2, 4, 6, 8}},
        DeleteCase {"byRoom", [](auto dao) { dao->deleteTextMessagesByRoomId(10); }, {7, 8}},
        // Both ends go, the other room's message inside the range stays.
        DeleteCase {"byRoomAndRange",
                    [](auto dao) {
                        dao->deleteTextMessagesByRoomIdAndTextMessageIdRange(20,
                                                                             EntityIdRange(2, 7));
                        dao->deleteTextMessagesByRoomIdAndTextMessageIdRange(10,
                                                                             EntityIdRange(2, 4));
                    },
                    {1, 5, 6, 8}},
        DeleteCase {"invertedRange",
                    [](auto dao) {
                        dao->deleteTextMessagesByRoomIdAndTextMessageIdRange(10,
                                                                             EntityIdRange(4, 2));
                    },
                    {1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TextMessageDaoTest, LookupsOfLastMessagesAndIds)
{
    // User 1 wrote 1, 3 and 5 in room 10, so the last is 5.
    EXPECT_EQ(messages()->lastTextMessageByUserIdAndRoomId(1, 10).textMessageId(), 5);
    EXPECT_EQ(messages()->lastTextMessageByUserIdAndRoomId(2, 10).textMessageId(), 6);
    // User 2 wrote nothing in room 20.
    EXPECT_TRUE(messages()->lastTextMessageByUserIdAndRoomId(2, 20).isNull());
    // The top-level flow of room 10 is 1, 2, 5; the replies 3, 4 and 6 are skipped even when
    // newer.
    EXPECT_EQ(messages()->lastTopLevelTextMessageInRoom(10).textMessageId(), 5);
    EXPECT_TRUE(messages()->lastTopLevelTextMessageInRoom(30).isNull());

    EXPECT_EQ(messages()->selectTextMessageIdsByUserId(2), IdList({2, 4, 6}));
    EXPECT_EQ(messages()->selectTextMessageIdsByUserIdAndRoomId(1, 20), IdList({7}));
    EXPECT_TRUE(messages()->selectTextMessageIdsByUserIdAndRoomId(3, 10).isEmpty());
    // Each author comes back once, in ascending order.
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(10), IdList({1, 2}));
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(20), IdList({1, 3}));
    EXPECT_TRUE(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(30).isEmpty());
}

TEST_F(TextMessageDaoTest, SelectionsByIdListsGiveEachMessageOnceAscending)
{
    // Duplicates and unknown ids are dropped, and the result is sorted by id whatever the input
    // order.
    EXPECT_EQ(idsOf(messages()->selectTextMessagesByTextMessageIds({6, 2, 6, 99})), IdList({2, 6}));
    EXPECT_EQ(messages()->selectTextMessagesByTextMessageIds({3}).at(0), conversation().at(2));
    // An empty id list gives an empty result, as an empty room list does below.
    EXPECT_TRUE(messages()->selectTextMessagesByTextMessageIds({}).isEmpty());

    // Issues 2 and 5 are in room 10 and issue 7 is in room 20; the order of the room list does not
    // matter.
    EXPECT_EQ(idsOf(messages()->selectTextMessagesByRoomIdsAndTextMessageType(
                  {20, 10}, TextMessageType::Issue)),
              IdList({2, 5, 7}));
    EXPECT_EQ(idsOf(messages()->selectTextMessagesByRoomIdsAndTextMessageType(
                  {20}, TextMessageType::Meeting)),
              IdList({8}));
    EXPECT_TRUE(messages()
                    ->selectTextMessagesByRoomIdsAndTextMessageType({}, TextMessageType::Regular)
                    .isEmpty());
}

TEST_F(TextMessageDaoTest, CountAndIdsOfAnEmptyTable)
{
    // Removing both rooms empties the table.
    messages()->deleteTextMessagesByRoomId(10);
    messages()->deleteTextMessagesByRoomId(20);

    EXPECT_EQ(messages()->textMessageCount(), 0);
    EXPECT_TRUE(messages()->selectAllTextMessageIds().isEmpty());
}

TEST_F(TextMessageDaoTest, IdsContinueAfterReopening)
{
    // Ids come from a counter that starts at 1 even while messages 1 to 8 are stored, and it keeps
    // counting across a reopen.
    EXPECT_EQ(messages()->nextTextMessageId(), 1);
    EXPECT_EQ(messages()->nextTextMessageId(), 2);
    reopen();
    EXPECT_EQ(messages()->nextTextMessageId(), 3);
}

TEST_F(TextMessageDaoTest, BrokenReferencesAreReportedWithTheOperation)
{
    // A failing write, and the where-prefix its exception must carry.
    struct Attempt
    {
        std::function<void()> write;
        QString where;
    };
    // Covers an id already stored, new and updated rows that refer to rows that do not exist, and
    // deleting room 20 while its messages still refer to it.
    const QList<Attempt> attempts {
        {[this] { messages()->insertTextMessage(sampleTextMessage(1, 1, 10, 0, 1)); },
         "storage_impl::TextMessageDaoImpl::insertTextMessage:"},
        {[this] { messages()->insertTextMessage(sampleTextMessage(20, 9, 10, 0, 1)); },
         "storage_impl::TextMessageDaoImpl::insertTextMessage:"},
        {[this] { messages()->updateTextMessage(sampleTextMessage(1, 1, 99, 0, 1)); },
         "storage_impl::TextMessageDaoImpl::updateTextMessage:"},
        {[this] { m_storage->roomDao()->deleteRoomByRoomId(20); },
         "storage_impl::RoomDaoImpl::deleteRoomByRoomId:"},
    };
    for (const Attempt &attempt : attempts) {
        // Each attempt must log exactly one critical line of its own.
        logs().clear();
        try {
            attempt.write();
            ADD_FAILURE() << "no exception for " << attempt.where.toStdString();
        } catch (const StorageException &exception) {
            EXPECT_TRUE(exception.where().startsWith(attempt.where))
                << exception.where().toStdString();
            // ASSERT ends this attempt before at(0) could read a line that isn't there.
            ASSERT_EQ(criticalCount(), 1);
            // The debug stream quotes the text.
            EXPECT_EQ(logs().linesOfType(QtCriticalMsg).at(0).text,
                      QLatin1Char('"') + exception.what() + QLatin1Char('"'));
        }
    }
}

// Pages of room 10: the top-level flow is 1, 2, 5; the discussion of 1 is
// 3, 6; the discussion of 2 is 4.
struct PageCase
{
    // A page query, and the ids it should return in ascending order.
    const char *label;
    std::function<TextMessageSet(storage::TextMessageDao *)> page;
    IdList expected;
};

class TextMessagePageTest : public ConversationFixture,
                            public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(TextMessagePageTest, CutsTheFlowAtItsBoundary)
{
    EXPECT_EQ(idsOf(GetParam().page(messages())), GetParam().expected);
}

// Latest pages take the room's newest ids across all flows: a limit of one gives 6, three give 4,
// 5, 6, and 4 as the second argument keeps only ids above 4. Previous and next pages stay in the
// flow named by the second argument (0 for top level, otherwise the parent id), and they take the
// ids nearest the bound, which is itself excluded. For example, previous(10, 0, 6, 2) gives 2 and
// 5, the two closest below 6. A limit of 0 gives an empty page.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextMessagePageTest,
    ::testing::Values(
        PageCase {"latestIsAReply",
                  [](auto dao) { return dao->selectLatestTextMessagesInRoom(10, 0, 1); },
                  {6}},
        PageCase {"latestMixesFlows",
                  [](auto dao) { return dao->selectLatestTextMessagesInRoom(10, 0, 3); },
                  {4, 5, 6}},
        PageCase {"latestAboveAnId",
                  [](auto dao) { return dao->selectLatestTextMessagesInRoom(10, 4, 50); },
                  {5, 6}},
        PageCase {"latestOfEmptyRoom",
                  [](auto dao) { return dao->selectLatestTextMessagesInRoom(30, 0, 50); },
                  {}},
        PageCase {"latestLimitZero",
                  [](auto dao) { return dao->selectLatestTextMessagesInRoom(10, 0, 0); },
                  {}},
        PageCase {"previousTopLevel",
                  [](auto dao) { return dao->selectPreviousTextMessagesInRoom(10, 0, 5, 50); },
                  {1, 2}},
        PageCase {"previousExactlyFull",
                  [](auto dao) { return dao->selectPreviousTextMessagesInRoom(10, 0, 6, 3); },
                  {1, 2, 5}},
        PageCase {"previousOneMoreThanThere",
                  [](auto dao) { return dao->selectPreviousTextMessagesInRoom(10, 0, 6, 4); },
                  {1, 2, 5}},
        PageCase {"previousOneShort",
                  [](auto dao) { return dao->selectPreviousTextMessagesInRoom(10, 0, 6, 2); },
                  {2, 5}},
        PageCase {"previousBelowFirst",
                  [](auto dao) { return dao->selectPreviousTextMessagesInRoom(10, 0, 1, 50); },
                  {}},
        PageCase {"previousInDiscussion",
                  [](auto dao) { return dao->selectPreviousTextMessagesInRoom(10, 1, 99, 50); },
                  {3, 6}},
        PageCase {"previousLimitZero",
                  [](auto dao) { return dao->selectPreviousTextMessagesInRoom(10, 0, 6, 0); },
                  {}},
        PageCase {"nextTopLevel",
                  [](auto dao) { return dao->selectNextTextMessagesInRoom(10, 0, 1, 1); },
                  {2}},
        PageCase {"nextExactlyFull",
                  [](auto dao) { return dao->selectNextTextMessagesInRoom(10, 0, 0, 3); },
                  {1, 2, 5}},
        PageCase {"nextInDiscussion",
                  [](auto dao) { return dao->selectNextTextMessagesInRoom(10, 2, 0, 50); },
                  {4}},
        PageCase {"nextAboveLast",
                  [](auto dao) { return dao->selectNextTextMessagesInRoom(10, 0, 5, 50); },
                  {}},
        PageCase {"nextOfEmptyRoom",
                  [](auto dao) { return dao->selectNextTextMessagesInRoom(30, 0, 0, 50); },
                  {}},
        PageCase {"nextLimitZero",
                  [](auto dao) { return dao->selectNextTextMessagesInRoom(10, 0, 0, 0); },
                  {}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(TextMessageDaoTest, LimitsBeyondOnePageAreCutToTheMaximum)
{
    // The largest page the DAO hands out.
    const int max = TextMessageDaoImpl::maxTextMessagesPerPage;
    // Adds max + 1 messages to room 30, ids 101 to 101 + max, which is one more than a page holds.
    for (qint64 id = 101; id <= 101 + max; ++id)
        messages()->insertTextMessage(sampleTextMessage(id, 1, 30, 0, id));
    const qint64 last = 101 + max;

    // Negative, smallest, just-over and largest limits are all cut to max. Latest keeps the newest
    // max, from 102 to last; next from 0 keeps the oldest, 101 to 100 + max.
    for (int limit :
         {-1, std::numeric_limits<int>::min(), max + 1, std::numeric_limits<int>::max()}) {
        const TextMessageSet latest = messages()->selectLatestTextMessagesInRoom(30, 0, limit);
        ASSERT_EQ(latest.size(), max) << limit;
        EXPECT_EQ(latest.at(0).textMessageId(), 102);
        EXPECT_EQ(latest.at(max - 1).textMessageId(), last);
        const TextMessageSet next = messages()->selectNextTextMessagesInRoom(30, 0, 0, limit);
        ASSERT_EQ(next.size(), max) << limit;
        EXPECT_EQ(next.at(max - 1).textMessageId(), 100 + max);
        EXPECT_EQ(messages()->selectPreviousTextMessagesInRoom(30, 0, last + 1, limit).size(), max);
    }
    // A limit of exactly max is kept as it is.
    EXPECT_EQ(messages()->selectLatestTextMessagesInRoom(30, 0, max).size(), max);
}

TEST_F(TextMessageDaoTest, IssueChartsFollowTheFilter)
{
    struct ChartCase
    {
        const char *label;
        IssueFilter filter;
        IdList toDo;
        IdList done;
        IdList rooms;
        IdList authors;
        IdList assignees;
    };
    // Builds a filter from rooms, assignees, statuses and the unassigned flag, leaving the other
    // criteria empty.
    const auto filter = [](const QList<qint64> &rooms, const QList<qint64> &assignees,
                           const QList<IssueStatus> &statuses, bool includeUnassigned) {
        return IssueFilter({}, rooms, assignees, {}, statuses, {}, includeUnassigned);
    };
    // Unfiltered, issues 2 and 5 are to do in room 10 and issue 7 is done in room 20; they were
    // written by users 1 and 2 and are assigned among users 1, 2 and 3. Filtering by assignee 3
    // keeps only issue 2, whose assignees are 2 and 3.
    const QList<ChartCase> cases {
        {"everything", IssueFilter(), {2, 5}, {7}, {10, 20}, {1, 2}, {1, 2, 3}},
        {"oneRoom", filter({10}, {}, {}, false), {2, 5}, {}, {10}, {1, 2}, {2, 3}},
        {"unknownRoom", filter({30}, {}, {}, false), {}, {}, {}, {}, {}},
        {"oneAssignee", filter({}, {3}, {}, false), {2}, {}, {10}, {2}, {2, 3}},
        // Unassigned issues alone: the issue without assignees counts under
        // its status, room and author and adds no assignee.
        {"unassignedOnly", filter({}, {}, {}, true), {5}, {}, {10}, {1}, {}},
        {"oneStatus", filter({}, {}, {IssueStatus::Done}, false), {}, {7}, {20}, {1}, {1}},
    };
    for (const ChartCase &c : cases) {
        // Labels any failure with the case name.
        SCOPED_TRACE(c.label);
        const IssueChart chart = messages()->issueChart(c.filter);
        const auto &byStatus = chart.issueTextMessageIdsByStatus();
        EXPECT_EQ(byStatus.value(IssueStatus::ToDo).list(), c.toDo);
        EXPECT_EQ(byStatus.value(IssueStatus::Done).list(), c.done);
        // Statuses with no issues are not keys in the map, so its size counts the non-empty lists.
        EXPECT_EQ(byStatus.size(), int(!c.toDo.isEmpty()) + int(!c.done.isEmpty()));
        EXPECT_EQ(chart.roomIds().list(), c.rooms);
        EXPECT_EQ(chart.userIds().list(), c.authors);
        EXPECT_EQ(chart.issueAssigneeUserIds().list(), c.assignees);
    }
}

TEST_F(TextMessageDaoTest, DiscussionChartIsTheRoomsTree)
{
    const DiscussionChart chart = messages()->discussionChartByRoomId(10);

    EXPECT_FALSE(chart.isNull());
    EXPECT_EQ(chart.roomId(), 10);
    EXPECT_EQ(chart.topLevelTextMessageIds().list(), IdList({1, 2, 5}));
    // Only messages that have replies are keys.
    EXPECT_EQ(chart.parentToChildTextMessageIds().keys(), IdList({1, 2}));
    EXPECT_EQ(chart.childTextMessageIds(1).list(), IdList({3, 6}));
    EXPECT_EQ(chart.childTextMessageIds(2).list(), IdList({4}));
    // Creation times of every message in the room, top level and replies alike.
    EXPECT_EQ(chart.textMessageIdToCreatedUtcMillis(),
              (QMap<qint64, qint64> {{1, 100}, {2, 200}, {3, 300}, {4, 400}, {5, 500}, {6, 600}}));

    // A room with no messages still gives a non-null chart that carries its id.
    const DiscussionChart empty = messages()->discussionChartByRoomId(30);
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.roomId(), 30);
    EXPECT_TRUE(empty.topLevelTextMessageIds().isEmpty());
    EXPECT_TRUE(empty.textMessageIdToCreatedUtcMillis().isEmpty());
}

TEST_F(TextMessageDaoTest, UnreadSummariesCountOnlyTheMembersRooms)
{
    // User 1 reads 1 to 3 and user 2 reads 1, 4 and 7, at the given times.
    messages()->setTextMessageReadTimestampsByTextMessageIds({1, 2, 3}, 1, 5000);
    messages()->setTextMessageReadTimestampsByTextMessageIds({1, 4, 7}, 2, 6000);

    // User 2 read message 7, but is no member of its room.
    EXPECT_EQ(messages()->unreadTextMessagesSummaryByUserId(1),
              UnreadTextMessagesSummary(1, {{10, {4, 5, 6}}, {20, {7, 8}}}));
    // User 2 has 2, 3, 5 and 6 of room 10 unread, and room 20 does not appear at all.
    EXPECT_EQ(messages()->unreadTextMessagesSummaryByUserId(2),
              UnreadTextMessagesSummary(2, {{10, {2, 3, 5, 6}}}));
    // User 3 gets a non-null summary that holds no rooms.
    const UnreadTextMessagesSummary withoutRooms = messages()->unreadTextMessagesSummaryByUserId(3);
    EXPECT_FALSE(withoutRooms.isNull());
    EXPECT_TRUE(withoutRooms.unreadTextMessageIdsByRoomId().isEmpty());

    // Marking room 20 read for user 1 removes that room from the summary.
    messages()->setReadTimestampsForUnreadTextMessagesInRoom(20, 1, 7000);
    EXPECT_EQ(messages()->unreadTextMessagesSummaryByUserId(1),
              UnreadTextMessagesSummary(1, {{10, {4, 5, 6}}}));
}

TEST_F(TextMessageDaoTest, ReadMarksTouchOnlyTheReadTimes)
{
    // Id 99 matches no row and is skipped.
    messages()->setTextMessageReadTimestampsByTextMessageIds({2, 99}, 1, 5000);
    messages()->setTextMessageReadTimestampsByTextMessageIds({2}, 3, 5500);
    // A second mark by the same reader replaces the time: user 1 ends at 6000, while user 3 keeps
    // 5500.
    messages()->setTextMessageReadTimestampsByTextMessageIds({2}, 1, 6000);

    const TextMessage marked = messages()->findTextMessageByTextMessageId(2);
    TextMessageProperties expected = conversation().at(1).properties();
    expected.setTextMessageReadTimestamps({{1, 6000}, {3, 5500}});
    EXPECT_EQ(marked.properties(), expected);
    // The last-modified time stays as it was, so a read mark does not count as an edit.
    EXPECT_EQ(marked.lastModifiedUtcMillis(), conversation().at(1).lastModifiedUtcMillis());
    EXPECT_EQ(marked.text(), conversation().at(1).text());
    // No row appears for 99.
    EXPECT_EQ(messages()->textMessageCount(), 8);
}

TEST_F(TextMessageDaoTest, MarkingARoomReadReturnsWhatWasUnread)
{
    // User 2 has already read 2 and 6.
    messages()->setTextMessageReadTimestampsByTextMessageIds({2, 6}, 2, 5000);

    // The reader's own messages and replies count as well.
    EXPECT_EQ(messages()->setReadTimestampsForUnreadTextMessagesInRoom(10, 2, 8000),
              IdList({1, 3, 4, 5}));
    EXPECT_EQ(
        messages()->findTextMessageByTextMessageId(4).properties().textMessageReadTimestamps(),
        TextMessageReadTimestamps({{2, 8000}}));
    // Message 6 was already read, so it keeps its earlier time.
    EXPECT_EQ(
        messages()->findTextMessageByTextMessageId(6).properties().textMessageReadTimestamps(),
        TextMessageReadTimestamps({{2, 5000}}));
    // A second call finds nothing left unread, and a room with no messages gives nothing.
    EXPECT_TRUE(messages()->setReadTimestampsForUnreadTextMessagesInRoom(10, 2, 9000).isEmpty());
    EXPECT_TRUE(messages()->setReadTimestampsForUnreadTextMessagesInRoom(30, 2, 9000).isEmpty());
}

TEST_F(TextMessageDaoTest, LastModifiedMapsHoldTheRoomsEntries)
{
    // Takes the map from id to time out of the result.
    const auto entries = [](const EntityIdToLastModifiedMap &map) {
        return map.entityIdToLastModifiedUtcMillis;
    };
    // Every message of room 10 with its last-modified time.
    EXPECT_EQ(entries(messages()->textMessageIdToLastModifiedMap(10)),
              (QMap<qint64, qint64> {{1, 110}, {2, 210}, {3, 310}, {4, 410}, {5, 510}, {6, 610}}));
    // The range includes both ends.
    EXPECT_EQ(entries(messages()->textMessageIdToLastModifiedMap(10, EntityIdRange(2, 5))),
              (QMap<qint64, qint64> {{2, 210}, {3, 310}, {4, 410}, {5, 510}}));
    // Ids inside the range that belong to another room are left out.
    EXPECT_EQ(entries(messages()->textMessageIdToLastModifiedMap(20, EntityIdRange(1, 7))),
              (QMap<qint64, qint64> {{7, 710}}));
    // An inverted range, or an unknown room below, gives an empty map.
    EXPECT_TRUE(
        entries(messages()->textMessageIdToLastModifiedMap(10, EntityIdRange(5, 2))).isEmpty());
    EXPECT_TRUE(entries(messages()->textMessageIdToLastModifiedMap(30)).isEmpty());
}

TEST_F(TextMessageDaoTest, SummaryChecksumIsWhatAPeerComputesFromItsCopy)
{
    // Uses pageChecksum from the fixture over pages of four ids: 1 to 4, then 5 and 6.
    const QByteArray firstPage = pageChecksum({{1, 110}, {2, 210}, {3, 310}, {4, 410}});
    const QByteArray secondPage = pageChecksum({{5, 510}, {6, 610}});
    // The summary is the SHA-1 of the page checksums joined in order.
    EXPECT_EQ(messages()->textMessageSummaryChecksum(10, 4),
              QCryptographicHash::hash(firstPage + secondPage, QCryptographicHash::Sha1));

    QByteArray onePerPage;
    for (qint64 id = 1; id <= 6; ++id)
        onePerPage += pageChecksum({{id, id * 100 + 10}});
    const QByteArray expectedOnePerPage
        = QCryptographicHash::hash(onePerPage, QCryptographicHash::Sha1);
    // A page size of 1 gives one page per message, and 0 and negative sizes give the same result
    // as 1.
    EXPECT_EQ(messages()->textMessageSummaryChecksum(10, 1), expectedOnePerPage);
    EXPECT_EQ(messages()->textMessageSummaryChecksum(10, 0), expectedOnePerPage);
    EXPECT_EQ(messages()->textMessageSummaryChecksum(10, -5), expectedOnePerPage);
    // A room with no messages gives the SHA-1 of empty input.
    EXPECT_EQ(messages()->textMessageSummaryChecksum(30, 10),
              QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1));
}

TEST_F(TextMessageDaoTest, SummaryChecksumFollowsLastModifiedTimesOnly)
{
    const QByteArray before = messages()->textMessageSummaryChecksum(10, 4);

    // Read marks leave the checksum unchanged.
    messages()->setTextMessageReadTimestampsByTextMessageIds({1, 2}, 2, 5000);
    EXPECT_EQ(messages()->textMessageSummaryChecksum(10, 4), before);

    // Giving message 5 a new last-modified time changes the checksum.
    TextMessage edited = conversation().at(4);
    edited.setLastModifiedUtcMillis(9999);
    messages()->updateTextMessage(edited);
    EXPECT_NE(messages()->textMessageSummaryChecksum(10, 4), before);
}

TEST_F(TextMessageDaoTest, TopLevelIdRangeOfACreatedTimeRange)
{
    // Top-level messages of room 10 were created at 100 (1), 200 (2) and 500 (5).
    struct RangeCase
    {
        // A created-time range, and the id range it should give.
        TimeRange times;
        bool isNull;
        qint64 first;
        qint64 last;
    };
    // The expected ids follow one rule. The first id is the lowest top-level id created at or
    // after the start, and the last is the highest created before the end. For example, 300 to 400
    // gives first 5 (created at 500) and last 2 (created at 200). When either side finds none, the
    // range is null and both ids are 0.
    const QList<RangeCase> cases {
        {TimeRange(100, 501), false, 1, 5},
        {TimeRange(200, 500), false, 2, 2}, // start included, end not
        {TimeRange(300, 400), false, 5, 2}, // only a reply in between
        {TimeRange(600, 700), true, 0, 0},
        {TimeRange(0, 100), true, 0, 0},
    };
    for (const RangeCase &c : cases) {
        // Names the failing time range in the output.
        SCOPED_TRACE(c.times.toString().toStdString());
        const EntityIdRange range
            = messages()->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(10, c.times);
        EXPECT_EQ(range.isNull(), c.isNull);
        EXPECT_EQ(range.firstEntityId(), c.first);
        EXPECT_EQ(range.lastEntityId(), c.last);
    }
}

} // namespace
