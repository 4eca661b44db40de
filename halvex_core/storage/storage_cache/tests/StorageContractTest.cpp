// The DAO contracts, the same expectations over the plain SQLite storage and
// over the cache in front of it.

#include "StackFixture.h"

using namespace persistent_data_entities;

namespace {

// Each contract test runs once per StackKind named in the instantiation at the end. SetUp opens a
// stack of that kind before the test body runs.
class StorageContractTest : public StackFixture, public ::testing::WithParamInterface<StackKind>
{
protected:
    void SetUp() override
    {
        // The base set-up runs before open, which builds the stack of the kind given by the
        // parameter.
        StackFixture::SetUp();
        open(GetParam());
    }

    void insertUsers(const QList<qint64> &ids)
    {
        // Odd ids become admins. For {1, 2, 3}, users 1 and 3 are admins, user 2 is not, and the
        // names are user1, user2 and user3.
        for (qint64 id : ids)
            users()->insertUser(records::user(id, QStringLiteral("user%1").arg(id), id % 2 == 1));
    }

    // The ids of a set, in the order the set lists them.
    QList<qint64> userIds(const UserSet &set) { return set.userIds().list(); }
};

TEST_P(StorageContractTest, UsersAreFoundByIdAndByTheirExactCurrentName)
{
    insertUsers({1, 2, 3});
    EXPECT_EQ(userIds(users()->selectUsersByAdminRole(true)), (QList<qint64> {1, 3}));
    EXPECT_EQ(userIds(users()->selectUsersByAdminRole(false)), (QList<qint64> {2}));
    // Name lookup is exact: USER2 does not find user2.
    EXPECT_TRUE(users()->findUserByUserName(QStringLiteral("USER2")).isNull());

    // A rename to a new name, with 7 as the last argument; the check below expects the record
    // found by the new name to equal this one in full.
    users()->updateUser(records::user(2, QStringLiteral("renamed"), false, 7));

    EXPECT_TRUE(users()->findUserByUserName(QStringLiteral("user2")).isNull());
    EXPECT_EQ(records::text(users()->findUserByUserName(QStringLiteral("renamed"))),
              records::text(records::user(2, QStringLiteral("renamed"), false, 7)));
    EXPECT_EQ(users()->selectAllUsers().size(), 3);

    // Deleting an absent id (42) must neither throw nor touch other rows; deleting 3 then leaves 1
    // and 2.
    users()->deleteUserByUserId(42);
    users()->deleteUserByUserId(3);
    EXPECT_EQ(userIds(users()->selectAllUsers()), (QList<qint64> {1, 2}));
    EXPECT_TRUE(users()->findUserByUserId(3).isNull());
}

TEST_P(StorageContractTest, ATakenUserNameThrowsAndChangesNothing)
{
    insertUsers({1, 2});
    // Inserting a new user under the taken name user1 throws, and so does renaming user 2 onto it.
    EXPECT_THROW(users()->insertUser(records::user(3, QStringLiteral("user1"))),
                 storage::StorageException);
    EXPECT_THROW(users()->updateUser(records::user(2, QStringLiteral("user1"))),
                 storage::StorageException);
    // The checks show that neither failed write landed: there is no user 3, and user1 and user2
    // still map to ids 1 and 2.
    EXPECT_TRUE(users()->findUserByUserId(3).isNull());
    EXPECT_EQ(users()->findUserByUserName(QStringLiteral("user1")).userId(), 1);
    EXPECT_EQ(users()->findUserByUserName(QStringLiteral("user2")).userId(), 2);
}

// One kind of row's update on a missing record, paired with a read that renders as text everything
// that update could have touched.
struct MissingRecordUpdate
{
    // Appended to the generated test name.
    const char *label;
    std::function<void(storage::Storage *)> update;
    std::function<QString(storage::Storage *)> read;
};

// Parameterized by stack kind and update case; with no SetUp of its own, each test opens its stack
// itself.
class MissingRecordUpdateTest : public StackFixture,
                                public ::testing::WithParamInterface<std::tuple<StackKind, MissingRecordUpdate>>
{
};

// An update changes a stored row; for a missing one there is nothing to change.
TEST_P(MissingRecordUpdateTest, StoresNothing)
{
    // The stack kind is the first element of the tuple.
    open(std::get<0>(GetParam()));
    const MissingRecordUpdate &update = std::get<1>(GetParam());
    const QString before = update.read(m_stack.get());

    update.update(m_stack.get());
    // endTurn runs between the update and the second read, so anything done at the end of a turn
    // is included in what is compared.
    endTurn();

    EXPECT_EQ(update.read(m_stack.get()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Updates, MissingRecordUpdateTest,
    ::testing::Combine(
        ::testing::Values(StackKind::Plain, StackKind::Cached),
        ::testing::Values(
            MissingRecordUpdate {"user",
                                 [](storage::Storage *s) {
                                     // Id 5 is never inserted in any case. The read checks both
                                     // the full list and the name lookup, so an entry reachable
                                     // only by name would also show.
                                     s->userDao()->updateUser(records::user(5, QStringLiteral("ghost")));
                                 },
                                 [](storage::Storage *s) {
                                     return records::text(s->userDao()->selectAllUsers())
                                            + records::text(s->userDao()->findUserByUserName(
                                                QStringLiteral("ghost")));
                                 }},
            MissingRecordUpdate {"room",
                                 [](storage::Storage *s) { s->roomDao()->updateRoom(records::room(5)); },
                                 [](storage::Storage *s) {
                                     // Both the room list and the by-id lookup of room 5 must stay
                                     // unchanged.
                                     return records::text(s->roomDao()->selectAllRooms())
                                            + records::text(s->roomDao()->findRoomByRoomId(5));
                                 }},
            MissingRecordUpdate {"uploadTask",
                                 [](storage::Storage *s) {
                                     // No attachment 5 exists here, so there is no upload task to
                                     // change.
                                     s->attachmentUploadTaskDao()->updateAttachmentUploadTask(
                                         AttachmentUploadTask(5, QStringLiteral("/a"),
                                                              AttachmentUploadTaskState::Active));
                                 },
                                 [](storage::Storage *s) {
                                     return records::text(
                                         s->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks());
                                 }},
            MissingRecordUpdate {"downloadTask",
                                 [](storage::Storage *s) {
                                     s->attachmentDownloadTaskDao()->updateAttachmentDownloadTask(
                                         AttachmentDownloadTask(5, QStringLiteral("/a"),
                                                                AttachmentDownloadTaskState::Active));
                                 },
                                 [](storage::Storage *s) {
                                     return records::text(s->attachmentDownloadTaskDao()
                                                              ->selectAllAttachmentDownloadTasks());
                                 }})),
    [](const auto &info) {
        // Gives names such as plain_user or cached_downloadTask.
        return std::string(std::get<0>(info.param) == StackKind::Plain ? "plain_" : "cached_")
               + std::get<1>(info.param).label;
    });

TEST_P(StorageContractTest, ARoomKeepsItsCreationTimeThroughUpdates)
{
    // The room is created at 3000 and last modified at 4000.
    rooms()->insertRoom(records::room(7, QStringLiteral("Old"), 3000, 4000));
    // The update passes 9999 as the creation time and 5000 as the last-modified time.
    rooms()->updateRoom(records::room(7, QStringLiteral("New"), 9999, 5000));

    const Room room = rooms()->findRoomByRoomId(7);
    EXPECT_EQ(room.roomName(), QStringLiteral("New"));
    // The creation time stays at 3000 although the update passed 9999, while the name and the
    // last-modified time come from the update.
    EXPECT_EQ(room.createdUtcMillis(), 3000);
    EXPECT_EQ(room.lastModifiedUtcMillis(), 5000);
    // The list holds only that room, with the same fields as the lookup.
    EXPECT_EQ(records::text(rooms()->selectAllRooms()), records::text(room));
}

TEST_P(StorageContractTest, MembershipsOfSeveralRoomsComeOrderedByUserThenRoom)
{
    insertUsers({1, 2});
    for (qint64 id : {4, 9})
        rooms()->insertRoom(records::room(id));
    for (const auto &[userId, roomId] : QList<QPair<qint64, qint64>> {{2, 9}, {1, 9}, {2, 4}})
        members()->insertUserToRoomRelation(records::relation(userId, roomId));

    // The ids {9, 4, 9} are unordered and repeat 9, yet each relation comes once, sorted by user
    // then room: (1, 9), (2, 4), (2, 9).
    const UserToRoomRelationList relations = members()->selectUserToRoomRelationsByRoomIds({9, 4, 9});

    QList<QPair<qint64, qint64>> keys;
    for (const UserToRoomRelation &relation : relations)
        keys.append({relation.userId(), relation.roomId()});
    EXPECT_EQ(keys, (QList<QPair<qint64, qint64>> {{1, 9}, {2, 4}, {2, 9}}));
    // User 1 is only in room 9, so (1, 4) finds nothing.
    EXPECT_TRUE(members()->findUserToRoomRelationByUserIdAndRoomId(1, 4).isNull());
    // User 1 shares room 9 with user 2, and the answer includes user 1 itself, giving {1, 2}.
    EXPECT_EQ(members()->userIdsByMutualRooms(1).list(), (QList<qint64> {1, 2}));
}

// The unread summary covers the user's rooms, so joining and leaving a room
// changes it although no message changed.
TEST_P(StorageContractTest, UnreadSummaryFollowsTheUsersMemberships)
{
    insertUsers({1, 2});
    for (qint64 id : {10, 20})
        rooms()->insertRoom(records::room(id));
    // User 1 starts in room 10 only, so message 2 in room 20 is not counted until the join below.
    members()->insertUserToRoomRelation(records::relation(1, 10));
    messages()->insertTextMessage(records::message(1, 2, 10));
    messages()->insertTextMessage(records::message(2, 2, 20));
    const auto unreadRooms = [this] {
        return messages()->unreadTextMessagesSummaryByUserId(1).unreadTextMessageIdsByRoomId();
    };
    EXPECT_EQ(unreadRooms(), (QMap<qint64, QList<qint64>> {{10, {1}}}));

    members()->insertUserToRoomRelation(records::relation(1, 20));
    EXPECT_EQ(unreadRooms(), (QMap<qint64, QList<qint64>> {{10, {1}}, {20, {2}}}));

    members()->deleteUserToRoomRelationByUserIdAndRoomId(1, 10);
    EXPECT_EQ(unreadRooms(), (QMap<qint64, QList<qint64>> {{20, {2}}}));

    // Deleting every relation of room 20 removes user 1's last membership, which leaves no room to
    // summarize.
    members()->deleteAllUserToRoomRelationsByRoomId(20);
    EXPECT_TRUE(unreadRooms().isEmpty());
}

// After the derived answers are read once, each later write (a reply, a move and a delete) must
// show in every one of them.
TEST_P(StorageContractTest, MessageWritesShowInEveryDerivedAnswer)
{
    insertUsers({1, 2});
    for (qint64 id : {10, 20})
        rooms()->insertRoom(records::room(id));
    members()->insertUserToRoomRelation(records::relation(1, 10));
    messages()->insertTextMessage(records::message(1, 1, 10));
    // Read everything once, so a cache holds it.
    const auto derived = [this](qint64 roomId) {
        return messages()->textMessageIdToLastModifiedMap(roomId).toString()
               + records::text(messages()->textMessageSummaryChecksum(roomId, 2))
               + records::text(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(roomId))
               + records::text(messages()->discussionChartByRoomId(roomId));
    };
    // Room 20 has no messages yet; this text is the baseline that room 20 must return to once
    // message 1 is moved there and then deleted.
    const QString room20Empty = derived(20);
    derived(10);

    // Message 2 in room 10 with 1 as its fourth argument; the chart below lists it as the only
    // child of message 1.
    messages()->insertTextMessage(records::message(2, 2, 10, 1));
    // Asking for ids 2 to 9 must equal the full map cut to 2..2, since message 2 is the only
    // message in that range.
    EXPECT_EQ(messages()->textMessageIdToLastModifiedMap(10, EntityIdRange(2, 9)).toString(),
              messages()->textMessageIdToLastModifiedMap(10).subMap(EntityIdRange(2, 2)).toString());
    EXPECT_EQ(messages()->selectUserIdsWhoCreatedTextMessagesInRoom(10), (QList<qint64> {1, 2}));
    EXPECT_EQ(messages()->discussionChartByRoomId(10).childTextMessageIds(1).list(),
              (QList<qint64> {2}));
    // The summary follows the new message as well: room 10 now lists 1 and 2.
    EXPECT_EQ(messages()->unreadTextMessagesSummaryByUserId(1).unreadTextMessageIdsByRoomId(),
              (QMap<qint64, QList<qint64>> {{10, {1, 2}}}));

    // Moving message 1 to room 20 leaves room 10 with the reply alone.
    TextMessage moved = records::message(1, 1, 20);
    // A distinct modification time (777) lets the map of room 20 show the updated row rather than
    // an older copy.
    moved.setLastModifiedUtcMillis(777);
    messages()->updateTextMessage(moved);
    EXPECT_EQ(messages()->textMessageIdToLastModifiedMap(20).entityIdToLastModifiedUtcMillis,
              (QMap<qint64, qint64> {{1, 777}}));
    // Room 10 is left with only the reply.
    EXPECT_EQ(messages()->textMessageIdToLastModifiedMap(10).entityIdToLastModifiedUtcMillis.keys(),
              (QList<qint64> {2}));
    EXPECT_EQ(records::text(messages()->findTextMessageByTextMessageId(1)), records::text(moved));

    messages()->deleteTextMessageByTextMessageId(1);
    // With message 1 deleted, room 20 gives the same derived answers as before anything was in it.
    EXPECT_EQ(derived(20), room20Empty);
    EXPECT_TRUE(messages()->findTextMessageByTextMessageId(1).isNull());
}

TEST_P(StorageContractTest, IssueChartsOfAllRoomsAndOfTheirExplicitListAgree)
{
    insertUsers({1});
    for (qint64 id : {10, 20})
        rooms()->insertRoom(records::room(id));
    messages()->insertTextMessage(records::message(1, 1, 10, 0, {}, true));
    const QString all = records::text(messages()->issueChart(IssueFilter()));
    // An empty filter and one naming rooms 10 and 20 explicitly must give the same chart.
    EXPECT_EQ(records::text(messages()->issueChart(IssueFilter({}, {10, 20}, {}, {}, {}, {}, false))),
              all);

    // A second message, built with the same final true as the first, in room 20 must change the
    // chart of all rooms.
    messages()->insertTextMessage(records::message(2, 1, 20, 0, {}, true));
    EXPECT_NE(records::text(messages()->issueChart(IssueFilter())), all);
    // The chart lists its rooms sorted: 10, then 20.
    EXPECT_EQ(messages()->issueChart(IssueFilter()).roomIds().list(), (QList<qint64> {10, 20}));
}

TEST_P(StorageContractTest, ServerPropertiesAreFoundByTypeAfterEveryWrite)
{
    const auto type = ServerPropertyType::HalvexServerId;
    EXPECT_TRUE(properties()->findServerPropertyByServerPropertyType(type).isNull());
    // The miss is read twice, so a repeated lookup of the absent property must also find nothing;
    // the insert and the update after it must each show.
    EXPECT_TRUE(properties()->findServerPropertyByServerPropertyType(type).isNull());

    properties()->insertServerProperty(ServerProperty::fromTypeAndData(type, "one"));
    EXPECT_EQ(properties()->findServerPropertyByServerPropertyType(type).data(), QByteArray("one"));

    properties()->updateServerProperty(ServerProperty::fromTypeAndData(type, "two"));
    EXPECT_EQ(properties()->findServerPropertyByServerPropertyType(type).data(), QByteArray("two"));
}

TEST_P(StorageContractTest, TasksComeOrderedByAttachmentId)
{
    insertUsers({1});
    rooms()->insertRoom(records::room(10));
    messages()->insertTextMessage(records::message(1, 1, 10));
    // Attachments and download tasks are inserted in the order 3, 1, 2, and task 2 is then
    // updated.
    for (qint64 id : {3, 1, 2})
        attachments()->insertAttachment(records::attachment(id, 1, 10));
    auto *tasks = m_stack->attachmentDownloadTaskDao();
    for (qint64 id : {3, 1, 2})
        tasks->insertAttachmentDownloadTask(
            AttachmentDownloadTask(id, QStringLiteral("/f%1").arg(id), AttachmentDownloadTaskState::Active));
    tasks->updateAttachmentDownloadTask(
        AttachmentDownloadTask(2, QStringLiteral("/moved"), AttachmentDownloadTaskState::Active));

    QList<qint64> ids;
    for (const AttachmentDownloadTask &task : tasks->selectAllAttachmentDownloadTasks())
        ids.append(task.attachmentId());
    // The list comes back sorted as 1, 2, 3 regardless of insert order and the update.
    EXPECT_EQ(ids, (QList<qint64> {1, 2, 3}));
    // The update replaced the path of task 2.
    EXPECT_EQ(tasks->findAttachmentDownloadTaskByAttachmentId(2).filePathName(), QStringLiteral("/moved"));
    // There is no task 4, so the lookup finds nothing.
    EXPECT_TRUE(tasks->findAttachmentDownloadTaskByAttachmentId(4).isNull());
}

TEST_P(StorageContractTest, AttachmentsOfAMessageFollowItsWrites)
{
    insertUsers({1});
    rooms()->insertRoom(records::room(10));
    for (qint64 id : {1, 2})
        messages()->insertTextMessage(records::message(id, 1, 10));
    EXPECT_TRUE(attachments()->selectAttachmentsByTextMessageId(1).isEmpty());

    attachments()->insertAttachment(records::attachment(7, 1, 10));
    attachments()->insertAttachment(records::attachment(3, 1, 10));
    // The ids come sorted, 3 before 7, although 7 was inserted first.
    EXPECT_EQ(attachments()->selectAttachmentsByTextMessageId(1).attachmentIds().list(),
              (QList<qint64> {3, 7}));

    // Moves attachment 7 from message 1 to message 2, with last-modified time 9999.
    attachments()->updateAttachment(records::attachment(7, 2, 10, 9999));
    EXPECT_EQ(attachments()->selectAttachmentsByTextMessageId(1).attachmentIds().list(),
              (QList<qint64> {3}));
    EXPECT_EQ(attachments()->selectAttachmentsByTextMessageId(2).attachmentIds().list(),
              (QList<qint64> {7}));
    // Of room 10's attachments only 7 lies in 4..9, and it carries its updated time.
    EXPECT_EQ(attachments()->attachmentIdToLastModifiedMap(10, EntityIdRange(4, 9))
                  .entityIdToLastModifiedUtcMillis,
              (QMap<qint64, qint64> {{7, 9999}}));
    // The duplicate 7 and the unknown id 9 collapse to the found ids, sorted: {3, 7}.
    EXPECT_EQ(attachments()->selectAttachmentsByAttachmentIds({7, 3, 7, 9}).attachmentIds().list(),
              (QList<qint64> {3, 7}));
}

INSTANTIATE_TEST_SUITE_P(Stacks, StorageContractTest,
                         ::testing::Values(StackKind::Plain, StackKind::Cached),
                         [](const auto &info) {
                             // Test names end in plain or cached.
                             return std::string(info.param == StackKind::Plain ? "plain" : "cached");
                         });

} // namespace
