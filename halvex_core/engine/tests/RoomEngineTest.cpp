/*
 * Tests RoomEngine on top of ConversationEngineFixture. The tests expect that fixture to start
 * with rooms 10 and 20, with users 1 and 2 as the members of room 10, and to record a short form
 * of each event in m_shortEvents. The cases cover room creations that must be refused, private
 * rooms, renaming, membership queries, deleting a room and clearing part of a room's history. Each
 * refusal is checked three ways: a critical log, no events and no stored change.
 */
#include "ConversationEngineFixture.h"

#include "engine/ChatHistoryClearedEngineEvent.h"
#include "engine/RoomDeletedEngineEvent.h"
#include "engine/RoomEngine.h"

#include "storage/RoomDao.h"
#include "storage/UserToRoomRelationDao.h"

#include "prime/ManualClock.h"

namespace {

using namespace persistent_data_entities;

class RoomEngineTest : public ConversationEngineFixture
{
protected:
    engine::RoomEngine *rooms() { return m_engine->roomEngine(); }

    // Reads memberships straight from the DAO, so the result does not depend on any RoomEngine
    // query.
    QList<qint64> memberIds(qint64 roomId)
    {
        return m_storage->userToRoomRelationDao()
            ->selectUserToRoomRelationsByRoomId(roomId)
            .userIds()
            .list();
    }
};

// relationRoomId is the room id put into every built membership, so a case can make it differ from
// the room. refusal is the start of the one critical log the case expects.
struct RoomCreationCase
{
    const char *name;
    Room room;
    QList<qint64> memberIds;
    qint64 relationRoomId;
    const char *refusal;
};

class RefusedRoomCreationTest : public RoomEngineTest,
                                public ::testing::WithParamInterface<RoomCreationCase>
{
};

TEST_P(RefusedRoomCreationTest, StoresNeitherTheRoomNorAnyMembership)
{
    // Memberships are built one per listed user, in order, duplicates included.
    const RoomCreationCase &c = GetParam();
    UserToRoomRelationList relations;
    for (qint64 userId : c.memberIds)
        relations.append(UserToRoomRelation(userId, c.relationRoomId, {}));
    rooms()->createRoom(c.room, relations);
    // Only the fixture's rooms remain, and room 30 has no members. This holds even when earlier
    // members in the list were valid, as in the SecondMemberUnknown case.
    EXPECT_EQ(rooms()->allRooms().roomIds().list(), (QList<qint64> {10, 20}));
    EXPECT_TRUE(memberIds(30).isEmpty());
    EXPECT_TRUE(m_shortEvents.isEmpty());
    EXPECT_EQ(criticalCountStartingWith(QString::fromUtf8(c.refusal)), 1);
}

const Room room30(30, RoomType::Public, QStringLiteral("Team"), {}, 1, 2);

INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedRoomCreationTest,
    ::testing::Values(
        RoomCreationCase {"NullRoom", Room(), {1}, 0, "Wrong room argument:"},
        RoomCreationCase {
            "NoMembers", room30, {}, 30, "Wrong userToRoomRelations argument: is empty"},
        RoomCreationCase {"RoomIdTaken",
                          Room(10, RoomType::Public, {}, {}, 1, 2),
                          {1},
                          10,
                          "Room already exists with roomId= 10"},
        RoomCreationCase {"SecondMemberUnknown",
                          room30,
                          {1, 9},
                          30,
                          "Wrong UserToRoomRelation: user not found by userId: 9"},
        RoomCreationCase {"MembershipOfAnotherRoom",
                          room30,
                          {1},
                          10,
                          "Wrong UserToRoomRelation: userToRoomRelation.roomId() != room.roomId()"},
        RoomCreationCase {"MemberListedTwice",
                          room30,
                          {1, 2, 1},
                          30,
                          "Wrong UserToRoomRelation: user listed twice: 1"}),
    [](const auto &info) { return std::string(info.param.name); });

// The two users may be given in either order: a room made for (2, 3) is found with (3, 2), and its
// members read back as {2, 3}.
TEST_F(RoomEngineTest, APrivateRoomIsMadeOnceForTwoUsers)
{
    ManualClock clock;
    rooms()->createPrivateRoom(2, 3);
    const Room room = rooms()->findPrivateRoomByUserIds(3, 2);
    ASSERT_FALSE(room.isNull());
    EXPECT_EQ(room.roomType(), RoomType::Private);
    EXPECT_TRUE(room.roomName().isEmpty());
    EXPECT_EQ(room.createdUtcMillis(), clock.utcMillis());
    EXPECT_EQ(room.lastModifiedUtcMillis(), clock.utcMillis());
    EXPECT_EQ(memberIds(room.roomId()), (QList<qint64> {2, 3}));
    EXPECT_EQ(m_shortEvents, QStringList {"RoomCreated"});

    // None of these three calls creates a room. The count stays at 3 (rooms 10, 20 and the new
    // one), with two already-exists logs and one unknown-user log.
    rooms()->createPrivateRoom(3, 2);
    rooms()->createPrivateRoom(2, 9);
    rooms()->createPrivateRoom(2, 2);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Private room already exists")), 2);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("User not found by user-id= 9")), 1);
    EXPECT_EQ(rooms()->allRooms().size(), 3);
    // For a user paired with themselves, no private room is found, yet privateRoomExists still
    // reports true.
    EXPECT_TRUE(rooms()->findPrivateRoomByUserIds(2, 2).isNull());
    EXPECT_TRUE(rooms()->privateRoomExists(2, 2));
    EXPECT_FALSE(rooms()->privateRoomExists(1, 2));
}

TEST_F(RoomEngineTest, RenamingAnnouncesTheRoomAndAnUnknownRoomIsLogged)
{
    rooms()->updateRoom(Room(10, RoomType::Public, QStringLiteral("Renamed"), {}, 1, 99));
    EXPECT_EQ(rooms()->findRoomByRoomId(10).roomName(), QStringLiteral("Renamed"));
    // The unknown room only logs. m_shortEvents keeps the single RoomUpdated from the rename.
    rooms()->updateRoom(Room(77, RoomType::Public, {}, {}, 1, 2));
    EXPECT_EQ(m_shortEvents, QStringList {"RoomUpdated"});
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Room not found by roomId=77.")), 1);
}

TEST_F(RoomEngineTest, MembershipQueriesFilterTheRoomsOfTheUser)
{
    storeRoom(30, {2, 3}, RoomType::Private);
    EXPECT_EQ(rooms()->roomsByUserId(2).roomIds().list(), (QList<qint64> {10, 30}));
    EXPECT_EQ(rooms()->roomIdsByUserIdAndRoomType(2, RoomType::Private).list(), QList<qint64> {30});
    // The unknown id 99 is dropped, and the rooms come back as {10, 30}, not in the order asked
    // for.
    EXPECT_EQ(rooms()->roomsByRoomIds({30, 99, 10}).roomIds().list(), (QList<qint64> {10, 30}));
    EXPECT_TRUE(rooms()->isUserRelatedToRoom(3, 30));
    EXPECT_FALSE(rooms()->isUserRelatedToRoom(3, 10));
}

TEST_F(RoomEngineTest, DeletionTakesEverythingInTheRoomAndNamesEveryFormerMember)
{
    // In storeMessage the fourth argument is the parent message and the fifth the creation time,
    // as the clearing test's comments show. Attachments 7 and 8 are in room 10 and attachment 9 is
    // in room 20.
    storeMessage(1, 1, 10);
    storeMessage(2, 2, 10, 1);
    storeMessage(3, 1, 20);
    storeAttachment(7, 2, 10);
    storeAttachment(8, 1, 10);
    storeAttachment(9, 3, 20);
    storeUploadTask(7);
    storeDownloadTask(8, QStringLiteral("/local/8"));
    QList<qint64> deletedAttachmentIds;
    QList<qint64> usersToNotify;
    // Assigning the hook replaces whatever the fixture put there, so the short form is appended
    // here again before the deletion event's lists are read.
    m_onEvent = [&](const engine::EngineEvent &event) {
        m_shortEvents.append(shortForm(event));
        if (event.type() != engine::EngineEventType::RoomDeleted)
            return;
        const auto &deleted = static_cast<const engine::RoomDeletedEngineEvent &>(event);
        deletedAttachmentIds = deleted.deletedAttachmentIds();
        usersToNotify = deleted.usersToNotify();
    };
    rooms()->deleteRoom(10);
    // Only tasks and memberships get their own events, and RoomDeleted comes last. The messages
    // and attachments that go are reported through RoomDeleted's lists, not through events of
    // their own.
    EXPECT_EQ(
        m_shortEvents,
        (QStringList {"AttachmentUploadTaskDeleted", "AttachmentDownloadTaskDeleted",
                      "UserToRoomRelationDeleted", "UserToRoomRelationDeleted", "RoomDeleted"}));
    EXPECT_EQ(deletedAttachmentIds, (QList<qint64> {7, 8}));
    // The users to notify are the former members of room 10, 1 and 2, read from the event raised
    // after their memberships were deleted.
    EXPECT_EQ(usersToNotify, (QList<qint64> {1, 2}));
    EXPECT_TRUE(rooms()->findRoomByRoomId(10).isNull());
    EXPECT_EQ(storedMessageIds(), QList<qint64> {3});
    EXPECT_FALSE(storedAttachment(9).isNull());
    EXPECT_EQ(m_storage->attachmentDao()->attachmentCount(), 1);

    // The room is gone, so a second deletion only writes the not-found log.
    rooms()->deleteRoom(10);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Room not found by roomId=10.")), 1);
}

TEST_F(RoomEngineTest, ClearingTakesTheDiscussionsOfTheTopLevelMessagesInTheRange)
{
    // A reply is judged by its top-level message, not by its own time. Top-level messages 2 and 5
    // are in [150, 500], so they and reply 4 go. Reply 3 stays because its parent, message 1, is
    // older than the range.
    storeMessage(1, 1, 10, 0, 100); // before the range
    storeMessage(2, 1, 10, 0, 200);
    storeMessage(3, 2, 10, 1, 250); // reply in the range to an older message: stays
    storeMessage(4, 2, 10, 2, 900); // reply after the range to a cleared message: goes
    storeMessage(5, 1, 10, 0, 300);
    storeMessage(6, 1, 10, 0, 600); // after the range
    storeAttachment(40, 4, 10);
    storeAttachment(20, 2, 10);
    storeUploadTask(40);
    QList<qint64> deletedAttachmentIds;
    QList<qint64> usersToNotify;
    m_onEvent = [&](const engine::EngineEvent &event) {
        m_shortEvents.append(shortForm(event));
        if (event.type() != engine::EngineEventType::ChatHistoryCleared)
            return;
        const auto &cleared = static_cast<const engine::ChatHistoryClearedEngineEvent &>(event);
        deletedAttachmentIds = cleared.deletedAttachmentIds();
        usersToNotify = cleared.usersToNotify();
    };
    rooms()->clearChatHistory(10, TimeRange(150, 500));
    EXPECT_EQ(storedMessageIds(), (QList<qint64> {1, 3, 6}));
    // Only the upload task of attachment 40 gets its own event. Deleted messages and attachments
    // are listed in ChatHistoryCleared, which comes last.
    EXPECT_EQ(m_shortEvents, (QStringList {"AttachmentUploadTaskDeleted", "ChatHistoryCleared"}));
    // Listed in ascending order, although attachment 40 was stored before 20.
    EXPECT_EQ(deletedAttachmentIds, (QList<qint64> {20, 40}));
    EXPECT_EQ(usersToNotify, (QList<qint64> {1, 2}));

    m_shortEvents.clear();
    // No top-level message falls in [400, 500], so nothing is deleted and not even
    // ChatHistoryCleared is raised.
    rooms()->clearChatHistory(10, TimeRange(400, 500));
    EXPECT_TRUE(m_shortEvents.isEmpty());
    EXPECT_EQ(storedMessageIds(), (QList<qint64> {1, 3, 6}));
}

} // namespace
