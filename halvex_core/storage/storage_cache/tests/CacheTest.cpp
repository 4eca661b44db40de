// What only the cache does: which reads reach the database, what it refuses,
// and how it recovers when the database does not do what was asked.

#include "StackFixture.h"

#include "charts/IssueFilter.h"

#include <QRegularExpression>

#include <utility>
#include <vector>

using namespace persistent_data_entities;

namespace {

// Opens the cached stack and seeds it with users 1 and 2, room 10 with user 1 as a member, message
// 1 by user 1 and message 2 by user 2 in that room, and attachment 5 with an active upload task.
class CacheTest : public StackFixture
{
protected:
    void SetUp() override
    {
        StackFixture::SetUp();
        open(StackKind::Cached);
        for (qint64 id = 1; id <= 2; ++id)
            users()->insertUser(records::user(id, QStringLiteral("user%1").arg(id)));
        rooms()->insertRoom(records::room(10));
        members()->insertUserToRoomRelation(records::relation(1, 10));
        messages()->insertTextMessage(records::message(1, 1, 10));
        messages()->insertTextMessage(records::message(2, 2, 10, 1));
        attachments()->insertAttachment(records::attachment(5, 1, 10));
        m_stack->attachmentUploadTaskDao()->insertAttachmentUploadTask(
            AttachmentUploadTask(5, QStringLiteral("/up"), AttachmentUploadTaskState::Active));
        // Commits the seeding turn and then empties the trace, so each test sees only the
        // statements it causes.
        endTurn();
        m_trace.clear();
    }

    // The trace's data-changing statements, recognised by their leading keyword; selects are left
    // out.
    QStringList writes() const
    {
        return m_trace.statements().filter(
            QRegularExpression(QStringLiteral("^(INSERT|UPDATE|DELETE)")));
    }
};

// One parameter: a label that names the test instance, and a read whose answers are turned into
// text so that two calls can be compared.
struct RepeatedRead
{
    const char *label;
    std::function<QString(storage::Storage *)> read;
};

class RepeatedReadTest : public CacheTest, public ::testing::WithParamInterface<RepeatedRead>
{
};

TEST_P(RepeatedReadTest, ReachesTheDatabaseOnlyTheFirstTime)
{
    // Emptied first, so the first read must load from the database, which the non-empty select
    // list confirms.
    cache()->clearAllCaches();
    const QString first = GetParam().read(m_stack.get());
    EXPECT_FALSE(m_trace.selects().isEmpty());
    m_trace.clear();

    // The second read must give the same text and send no statement at all, not even a select.
    EXPECT_EQ(GetParam().read(m_stack.get()), first);
    EXPECT_EQ(m_trace.statements(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, RepeatedReadTest,
    ::testing::Values(
        RepeatedRead {"users",
                      [](storage::Storage *s) {
                          return records::text(s->userDao()->findUserByUserName(QStringLiteral("user2")))
                                 + records::text(s->userDao()->selectUsersByAdminRole(false));
                      }},
        RepeatedRead {"rooms",
                      [](storage::Storage *s) { return records::text(s->roomDao()->findRoomByRoomId(10)); }},
        RepeatedRead {"membersOfRoom",
                      [](storage::Storage *s) {
                          return records::text(s->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(10));
                      }},
        RepeatedRead {"emptyRoomsOfUser",
                      [](storage::Storage *s) {
                          // User 2 belongs to no room, so an empty answer must be remembered like
                          // any other.
                          return records::text(s->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(2));
                      }},
        RepeatedRead {"mutualRooms",
                      [](storage::Storage *s) {
                          return records::text(s->userToRoomRelationDao()->userIdsByMutualRooms(1));
                      }},
        RepeatedRead {"missingProperty",
                      [](storage::Storage *s) {
                          // The setup stores no server property, so this checks that a missing
                          // property is remembered.
                          return records::text(s->serverPropertyDao()->findServerPropertyByServerPropertyType(
                              ServerPropertyType::HalvexServerId));
                      }},
        RepeatedRead {"message",
                      [](storage::Storage *s) {
                          // Ids are out of order and repeated; after the first call, every one of
                          // them must come from the message cache.
                          return records::text(s->textMessageDao()->selectTextMessagesByTextMessageIds({2, 1, 2}));
                      }},
        RepeatedRead {"rangesAndChecksums",
                      [](storage::Storage *s) {
                          auto *dao = s->textMessageDao();
                          return dao->textMessageIdToLastModifiedMap(10, EntityIdRange(2, 5)).toString()
                                 + records::text(dao->textMessageSummaryChecksum(10, 1))
                                 + records::text(dao->textMessageSummaryChecksum(10, 7));
                      }},
        RepeatedRead {"unreadSummary",
                      [](storage::Storage *s) {
                          return records::text(s->textMessageDao()->unreadTextMessagesSummaryByUserId(1));
                      }},
        RepeatedRead {"charts",
                      [](storage::Storage *s) {
                          return records::text(s->textMessageDao()->discussionChartByRoomId(10))
                                 + records::text(s->textMessageDao()->issueChart(IssueFilter()))
                                 + records::text(
                                     s->textMessageDao()->selectUserIdsWhoCreatedTextMessagesInRoom(10));
                      }},
        RepeatedRead {"attachments",
                      [](storage::Storage *s) {
                          auto *dao = s->attachmentDao();
                          return records::text(dao->selectAttachmentsByTextMessageId(1))
                                 + records::text(dao->selectAttachmentsByTextMessageId(2))
                                 + records::text(dao->attachmentSummaryChecksum(10, 3));
                      }},
        RepeatedRead {"tasks",
                      [](storage::Storage *s) {
                          // No task exists for attachment 7, so the absent answer must come from
                          // the loaded task table without a query.
                          return s->attachmentUploadTaskDao()->findAttachmentUploadTaskByAttachmentId(7).toString()
                                 + records::text(s->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks());
                      }}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(CacheTest, AMissingMessageIsAskedForEveryTime)
{
    // A null result is not kept, so each of the two finds sends its own select.
    EXPECT_TRUE(messages()->findTextMessageByTextMessageId(99).isNull());
    EXPECT_TRUE(messages()->findTextMessageByTextMessageId(99).isNull());
    EXPECT_EQ(m_trace.selects().size(), 2);
}

TEST_F(CacheTest, RefusedMessageWritesAreLoggedAndWriteNothing)
{
    // Message 1 exists, so this insert is refused; id 99 exists nowhere, so the updates and
    // deletes that follow are refused too.
    messages()->insertTextMessage(records::message(1, 2, 10));
    messages()->updateTextMessage(records::message(99, 1, 10));
    messages()->deleteTextMessageByTextMessageId(99);
    attachments()->updateAttachment(records::attachment(99, 1, 10));
    attachments()->deleteAttachmentByAttachmentId(99);

    // No data-changing statement reaches the database, each refusal logs its own critical line,
    // and message 1 keeps its author, user 1.
    EXPECT_EQ(writes(), QStringList());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("TextMessage already exists in database.")), 1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("TextMessage not found in database.")), 2);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Attachment not found by attachmentId 99")), 1);
    EXPECT_EQ(messages()->findTextMessageByTextMessageId(1).userId(), 1);
}

// The table is the SQL table that gets renamed away so that the read's first load fails.
struct UnloadableTable
{
    const char *label;
    const char *table;
    std::function<QString(storage::Storage *)> read;
};

class UnloadableTableTest : public CacheTest, public ::testing::WithParamInterface<UnloadableTable>
{
};

// A failed first load must not leave an empty table behind that later
// answers "nobody".
TEST_P(UnloadableTableTest, LeavesTheCacheUnloaded)
{
    cache()->clearAllCaches();
    const QString table = QString::fromLatin1(GetParam().table);
    // With the table renamed, the load's select fails and the read throws a StorageException.
    ASSERT_TRUE(sql(QStringLiteral("ALTER TABLE %1 RENAME TO AWAY").arg(table)));
    EXPECT_THROW(GetParam().read(m_stack.get()), storage::StorageException);
    // Once the table is put back, the next read must load again; an empty map kept from the failed
    // load would answer instead.
    ASSERT_TRUE(sql(QStringLiteral("ALTER TABLE AWAY RENAME TO %1").arg(table)));

    EXPECT_FALSE(GetParam().read(m_stack.get()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, UnloadableTableTest,
    ::testing::Values(
        UnloadableTable {"users", "USER",
                         [](storage::Storage *s) { return records::text(s->userDao()->selectAllUsers()); }},
        UnloadableTable {"rooms", "ROOM",
                         [](storage::Storage *s) { return records::text(s->roomDao()->selectAllRooms()); }},
        UnloadableTable {"tasks", "ATTACHMENT_UPLOAD_TASK",
                         [](storage::Storage *s) {
                             return records::text(s->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks());
                         }},
        UnloadableTable {"roomMaps", "TEXT_MESSAGE",
                         [](storage::Storage *s) {
                             // This instance and the next both depend on TEXT_MESSAGE, through
                             // different caches.
                             return s->textMessageDao()->textMessageIdToLastModifiedMap(10).toString();
                         }},
        UnloadableTable {"unreadSummaries", "TEXT_MESSAGE",
                         [](storage::Storage *s) {
                             return QString::number(s->textMessageDao()
                                                        ->unreadTextMessagesSummaryByUserId(1)
                                                        .unreadTextMessageIdsByRoomId()
                                                        .size());
                         }}),
    [](const auto &info) { return std::string(info.param.label); });

// A trigger behind the cache's back rewrites what the update wrote: the
// cache cannot confirm the update and must not answer from what it knew.
TEST_F(CacheTest, AnUnconfirmedUpdateDropsWhatItMayHaveChanged)
{
    // Warms the room's modification map, its discussion chart and its author list before the
    // trigger is added.
    const QString mapBefore = messages()->textMessageIdToLastModifiedMap(10).toString();
    messages()->discussionChartByRoomId(10);
    messages()->selectUserIdsWhoCreatedTextMessagesInRoom(10);
    // The trigger sets text x, modification time 1 and author 2 on any updated message whose new
    // text is not x; that guard stops it from firing again on its own update.
    ASSERT_TRUE(sql(QStringLiteral(
        "CREATE TRIGGER TAMPER AFTER UPDATE ON TEXT_MESSAGE WHEN NEW.TEXT_MESSAGE_TEXT != 'x' "
        "BEGIN UPDATE TEXT_MESSAGE SET TEXT_MESSAGE_TEXT = 'x', LAST_MODIFIED_UTC_MILLIS = 1, "
        "USER_ID = 2 WHERE TEXT_MESSAGE_ID = NEW.TEXT_MESSAGE_ID; END")));

    // The stored row then differs from what was sent, so the cache logs that it could not update.
    messages()->updateTextMessage(records::message(1, 1, 10, 0, {}, false, 555));

    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Could not update TextMessage in database.")), 1);
    // Each answer must show the row as the trigger left it: text x, modification time 1, and
    // authors {2}, since both messages are now by user 2.
    const TextMessage stored = messages()->findTextMessageByTextMessageId(1);
    EXPECT_EQ(stored.text(), QStringLiteral("x"));
    EXPECT_EQ(messages()->textMessageIdToLastModifiedMap(10).entityIdToLastModifiedUtcMillis.value(1), 1);
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(10), (QList<qint64> {2}));
    EXPECT_NE(messages()->textMessageIdToLastModifiedMap(10).toString(), mapBefore);
}

TEST_F(CacheTest, AnUnconfirmedInsertDropsWhatItMayHaveChanged)
{
    messages()->unreadTextMessagesSummaryByUserId(1);
    messages()->textMessageIdToLastModifiedMap(10);
    ASSERT_TRUE(sql(QStringLiteral(
        "CREATE TRIGGER VANISH AFTER INSERT ON TEXT_MESSAGE BEGIN DELETE FROM TEXT_MESSAGE WHERE "
        "TEXT_MESSAGE_ID = NEW.TEXT_MESSAGE_ID; END")));

    // The trigger deletes the row right after it is inserted, so the insert cannot be confirmed.
    messages()->insertTextMessage(records::message(3, 2, 10));

    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Could not insert TextMessage into database")), 1);
    // The room map must be queried anew and must not list message 3, which the database no longer
    // holds.
    m_trace.clear();
    EXPECT_FALSE(messages()->textMessageIdToLastModifiedMap(10).entityIdToLastModifiedUtcMillis.contains(3));
    EXPECT_FALSE(m_trace.selects().isEmpty());
}

// The turn's writes are rolled back when their commit fails; what the caches
// learnt from them must go too.
TEST_F(CacheTest, AFailedCommitClearsTheCaches)
{
    // Foreign keys are checked only at the commit, so the writes below all succeed until then.
    ASSERT_TRUE(sql(QStringLiteral("PRAGMA defer_foreign_keys = ON")));
    users()->insertUser(records::user(3, QStringLiteral("user3")));
    rooms()->insertRoom(records::room(20));
    // User 3 is already visible through the cache before the commit.
    ASSERT_FALSE(users()->findUserByUserId(3).isNull());
    // Checked only at the commit, which it then makes fail.
    members()->insertUserToRoomRelation(records::relation(3, 99));

    try {
        // Room 99 does not exist, so the commit fails and the turn's writes are rolled back; the
        // exception is expected and swallowed.
        endTurn();
    } catch (const storage::StorageException &) {
    }

    // User 3 and room 20 must be gone from the caches as they are from the tables, which leaves
    // room 10 as the only room.
    EXPECT_TRUE(users()->findUserByUserId(3).isNull());
    EXPECT_TRUE(rooms()->findRoomByRoomId(20).isNull());
    EXPECT_EQ(rooms()->selectAllRooms().size(), 1);
}

TEST_F(CacheTest, ReadMarksEmptyTheMessageLruButKeepTheRoomMaps)
{
    messages()->findTextMessageByTextMessageId(1);
    messages()->textMessageIdToLastModifiedMap(10);
    messages()->textMessageSummaryChecksum(10, 2);

    // User 2 marks message 1 read at time 9000.
    messages()->setTextMessageReadTimestampsByTextMessageIds({1}, 2, 9000);
    m_trace.clear();

    // The message is read again with one select and now lists user 2 among its readers; the room
    // map and the checksum come back with no statement.
    EXPECT_TRUE(messages()->findTextMessageByTextMessageId(1).properties().textMessageReadTimestamps().contains(2));
    EXPECT_EQ(m_trace.selects().size(), 1);
    m_trace.clear();
    messages()->textMessageIdToLastModifiedMap(10);
    messages()->textMessageSummaryChecksum(10, 2);
    EXPECT_EQ(m_trace.statements(), QStringList());
}

// Each user's room mates, in ascending order.
void expectRoomMates(storage::UserToRoomRelationDao *relations,
                     const std::vector<std::pair<qint64, QList<qint64>>> &roomMatesByUser)
{
    // SCOPED_TRACE names the user in any failure inside the loop.
    for (const auto &[userId, roomMates] : roomMatesByUser) {
        SCOPED_TRACE(userId);
        EXPECT_EQ(relations->userIdsByMutualRooms(userId).list(), roomMates);
    }
}

// Every member of a room asks for his room mates: the members of one room
// share that room's set rather than hold a copy each, which in a large room
// grew with the square of its size. A write forgets the set.
TEST_F(CacheTest, MembersOfOneRoomShareTheirRoomMates)
{
    for (qint64 id = 3; id <= 5; ++id)
        users()->insertUser(records::user(id, QStringLiteral("user%1").arg(id)));
    rooms()->insertRoom(records::room(20));
    // Room 10 then holds users 1, 2 and 3, room 20 holds users 3 and 4, and user 5 is in no room.
    for (const auto &[userId, roomId] : {std::pair {2, 10}, {3, 10}, {3, 20}, {4, 20}})
        members()->insertUserToRoomRelation(records::relation(userId, roomId));
    endTurn();

    // User 3 sees both rooms, {1, 2, 3} united with {3, 4}; user 5, in no room, gets the DAO's
    // answer, {5}.
    expectRoomMates(members(), {
                                       {1, {1, 2, 3}},
                                       {2, {1, 2, 3}},
                                       {3, {1, 2, 3, 4}},
                                       {4, {3, 4}},
                                       {5, {5}},
                               });
    // Equal data pointers show that users 1 and 2 hold the same list, not two copies.
    EXPECT_EQ(members()->userIdsByMutualRooms(1).list().constData(),
              members()->userIdsByMutualRooms(2).list().constData());

    // User 4 joins room 10; the write forgets the shared set, so user 1 now sees user 4 as well.
    members()->insertUserToRoomRelation(records::relation(4, 10));
    endTurn();
    EXPECT_EQ(members()->userIdsByMutualRooms(1).list(), (QList<qint64> {1, 2, 3, 4}));
}

// A member of several rooms (an "everyone" room and a department) gets the
// union of their member sets, remembered for nobody: a copy per member grew
// with the square of the largest room. Every write changes the union.
TEST_F(CacheTest, MembersOfSeveralRoomsGetTheUnionOfTheirRooms)
{
    for (qint64 id = 3; id <= 6; ++id)
        users()->insertUser(records::user(id, QStringLiteral("user%1").arg(id)));
    rooms()->insertRoom(records::room(20));
    rooms()->insertRoom(records::room(30));
    // Room 10 holds users 1, 2, 3 and 5, room 20 holds 3, 4 and 5, and room 30 holds 5 and 6, so
    // users 3 and 5 are in several rooms.
    for (const auto &[userId, roomId] :
         {std::pair {2, 10}, {3, 10}, {3, 20}, {4, 20}, {5, 10}, {5, 20}, {5, 30}, {6, 30}})
        members()->insertUserToRoomRelation(records::relation(userId, roomId));
    endTurn();

    // User 5, who is in all three rooms, gets the union of all three, users 1 to 6.
    expectRoomMates(members(), {
                                       {1, {1, 2, 3, 5}},
                                       {2, {1, 2, 3, 5}},
                                       {3, {1, 2, 3, 4, 5}},
                                       {4, {3, 4, 5}},
                                       {5, {1, 2, 3, 4, 5, 6}},
                                       {6, {5, 6}},
                               });
    // Users 3 and 5 hold nothing of their own.
    const QString sizes = cache()->toString();
    // Four remembered answers, for users 1, 2, 4 and 6, who are each in one room.
    EXPECT_TRUE(sizes.contains(QStringLiteral("m_userIdsByMutualRoomsCache.size()=4")))
        << sizes.toStdString();

    // After these writes, room 20 holds users 3, 4, 5 and 6, and room 30 holds only user 6.
    members()->insertUserToRoomRelation(records::relation(6, 20));
    members()->deleteUserToRoomRelationByUserIdAndRoomId(5, 30);
    endTurn();
    // User 5 gets {1, 2, 3, 5} with {3, 4, 5, 6}, which is 1 to 6; user 6 gets {3, 4, 5, 6} with
    // {6}, which is {3, 4, 5, 6}.
    EXPECT_EQ(members()->userIdsByMutualRooms(3).list(), (QList<qint64> {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(members()->userIdsByMutualRooms(5).list(), (QList<qint64> {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(members()->userIdsByMutualRooms(6).list(), (QList<qint64> {3, 4, 5, 6}));

    // User 3 leaves room 20 and is left in room 10 alone, so his answer is room 10's set, shared
    // with user 1.
    members()->deleteUserToRoomRelationByUserIdAndRoomId(3, 20);
    endTurn();
    EXPECT_EQ(members()->userIdsByMutualRooms(3).list(), (QList<qint64> {1, 2, 3, 5}));
    EXPECT_EQ(members()->userIdsByMutualRooms(3).list().constData(),
              members()->userIdsByMutualRooms(1).list().constData());
}

// A relation's properties (a room archived, muted) change nobody's
// membership: a member of several rooms who sets a room flag gets his room
// mates with one query after it, not one per room, and the new properties
// are read back.
TEST_F(CacheTest, NewRelationPropertiesKeepTheMemberSets)
{
    rooms()->insertRoom(records::room(20));
    rooms()->insertRoom(records::room(30));
    // User 1 is in rooms 10, 20 and 30 and user 2 is in rooms 10 and 20, so user 1's room mates
    // are {1, 2}.
    for (const auto &[userId, roomId] : {std::pair {1, 20}, {1, 30}, {2, 20}})
        members()->insertUserToRoomRelation(records::relation(userId, roomId));
    endTurn();
    EXPECT_EQ(members()->userIdsByMutualRooms(1).list(), (QList<qint64> {1, 2}));

    // Only the relation's properties change, so the member sets survive the write.
    members()->updateUserToRoomRelation(records::relation(1, 20, true));
    endTurn();
    m_trace.clear();

    EXPECT_EQ(members()->userIdsByMutualRooms(1).list(), (QList<qint64> {1, 2}));
    // Only the relations by user are queried again; the room member sets are still held.
    EXPECT_EQ(m_trace.selects().size(), 1) << m_trace.selects().join(u'\n').toStdString();
    // The updated property is read back, not the properties held before the update.
    EXPECT_EQ(records::text(members()->findUserToRoomRelationByUserIdAndRoomId(1, 20)),
              records::text(records::relation(1, 20, true)));
}

TEST_F(CacheTest, BulkDeletesForgetEverything)
{
    // Warms the message and attachment caches; each bulk delete below must then leave them empty.
    messages()->discussionChartByRoomId(10);
    messages()->unreadTextMessagesSummaryByUserId(1);
    attachments()->attachmentIdToLastModifiedMap(10);

    m_stack->attachmentUploadTaskDao()->deleteAttachmentUploadTaskByAttachmentId(5);
    attachments()->deleteAttachmentsByRoomId(10);
    messages()->deleteTextMessagesByRoomIdAndTextMessageIdRange(10, EntityIdRange(2, 2));

    EXPECT_TRUE(cache()->toString().contains(QStringLiteral(
        "TextMessageCache[m_textMessageHash.size()=0, m_textMessageIdToLastModifiedCache.size()=0, "
        "m_unreadTextMessagesSummaryCache.size()=0, m_textMessageSummaryChecksumCache.size()=0, "
        "m_userIdsByRoomIdCache.size()=0, m_discussionChartCache.size()=0, m_issueChartCache.size()=0]")));
    EXPECT_TRUE(cache()->toString().contains(QStringLiteral(
        "AttachmentCache[m_attachmentHash=AttachmentHash[m_hash.size()=0, "
        "m_textMessageIdToAttachmentIdsMap.size()=0], m_attachmentIdToLastModifiedCache.size()=0")));
    // The chart for room 10 is built anew and lists no children under message 1.
    EXPECT_TRUE(messages()->discussionChartByRoomId(10).childTextMessageIds(1).isEmpty());
}

} // namespace
