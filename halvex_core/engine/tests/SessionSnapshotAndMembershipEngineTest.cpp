/*
 * Tests three engines that keep per-user data against the fixture's storage: session snapshots,
 * user-to-room memberships and local data items. The snapshot and membership suites first store
 * the users, and for memberships the rooms, that the engines require, because rows pointing to
 * unknown users are skipped or refused. Snapshot results are read straight from the DAO as
 * "session:user:lastAccess" strings, so table order is checked along with content. Membership and
 * local-item results are checked through the event strings in m_events and through counts of
 * critical log lines.
 */
#include "EngineFixture.h"

#include "engine/LocalDataItemEngine.h"
#include "engine/UserSessionSnapshotEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "sessions/UserSessionSnapshot.h"
#include "storage/UserSessionSnapshotDao.h"

namespace {

using namespace persistent_data_entities;

class UserSessionSnapshotEngineTest : public EngineFixture
{
protected:
    // Only users 1 and 2 exist; user 99 in the tests below stands for a user that is gone.
    void SetUp() override
    {
        EngineFixture::SetUp();
        storeUser(1, QStringLiteral("ann"));
        storeUser(2, QStringLiteral("bob"));
    }

    engine::UserSessionSnapshotEngine *snapshots() { return m_engine->userSessionSnapshotEngine(); }

    // lastAccess defaults to 5, which is why most expected strings end in ":5".
    static UserSessionSnapshot snapshot(const char *sessionId, qint64 userId, qint64 lastAccess = 5)
    {
        return UserSessionSnapshot(QByteArray(sessionId), userId, {}, lastAccess);
    }

    // "session:user:lastAccess" of every stored snapshot, in table order.
    QStringList stored()
    {
        QStringList texts;
        for (const UserSessionSnapshot &s :
             m_storage->userSessionSnapshotDao()->allUserSessionSnapshots())
            texts.append(QStringLiteral("%1:%2:%3")
                             .arg(QString::fromLatin1(s.userSessionId()))
                             .arg(s.userId())
                             .arg(s.lastAccessedByClientUtcMillis()));
        return texts;
    }
};

TEST_F(UserSessionSnapshotEngineTest, SavingReplacesTheSessionsSnapshotAndSkipsUnknownUsers)
{
    // Two saves under session "a" keep a single row holding the later time 6.
    snapshots()->saveUserSessionSnapshot(snapshot("a", 1, 5));
    snapshots()->saveUserSessionSnapshot(snapshot("a", 1, 6));
    snapshots()->saveUserSessionSnapshot(snapshot("b", 2));
    EXPECT_EQ(stored(), QStringList({"a:1:6", "b:2:5"}));

    // The session moved to a user that is gone: its old snapshot goes too.
    snapshots()->saveUserSessionSnapshot(snapshot("b", 99));
    EXPECT_EQ(stored(), QStringList({"a:1:6"}));
    // Snapshot writes and deletes raise no engine events.
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(UserSessionSnapshotEngineTest, ReplacingAllKeepsTheListOrderOfExistingUsers)
{
    snapshots()->saveUserSessionSnapshot(snapshot("old", 1));
    // The earlier "old" snapshot is dropped, "x" is skipped for its unknown user 99, and "y" stays
    // ahead of "z" as in the list.
    snapshots()->replaceAllUserSessionSnapshots(
        {snapshot("y", 2), snapshot("x", 99), snapshot("z", 1)});
    EXPECT_EQ(stored(), QStringList({"y:2:5", "z:1:5"}));
    snapshots()->replaceAllUserSessionSnapshots({});
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(UserSessionSnapshotEngineTest, TakingAllEmptiesTheTable)
{
    snapshots()->replaceAllUserSessionSnapshots({snapshot("a", 1), snapshot("b", 2)});
    // Taking returns both snapshots and clears the table, so a second take finds nothing.
    EXPECT_EQ(snapshots()->takeAllUserSessionSnapshots().size(), 2);
    EXPECT_TRUE(snapshots()->takeAllUserSessionSnapshots().isEmpty());
}

TEST_F(UserSessionSnapshotEngineTest, SnapshotsWithoutASessionIdAreNeverStored)
{
    snapshots()->saveUserSessionSnapshot(snapshot("", 1));
    // A default-constructed snapshot is refused just like one with an explicit empty id.
    snapshots()->replaceAllUserSessionSnapshots({snapshot("", 2), UserSessionSnapshot()});
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(UserSessionSnapshotEngineTest, DeletingByUserLeavesOtherUsersSnapshots)
{
    snapshots()->replaceAllUserSessionSnapshots(
        {snapshot("a", 1), snapshot("b", 2), snapshot("c", 1)});
    // Both of user 1's snapshots ("a" and "c") go, and user 2's "b" stays.
    snapshots()->deleteUserSessionSnapshotsByUserId(1);
    EXPECT_EQ(stored(), QStringList({"b:2:5"}));
    snapshots()->deleteUserSessionSnapshotByUserSessionId(QByteArray("b"));
    // Deleting a session id that has no snapshot leaves the table as it was.
    snapshots()->deleteUserSessionSnapshotByUserSessionId(QByteArray("nothing"));
    EXPECT_TRUE(stored().isEmpty());
}

class UserToRoomRelationEngineTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Users 1 to 3 and rooms 10 and 11 exist; relations to anything else are refused.
        for (qint64 userId : {1, 2, 3})
            storeUser(userId, QStringLiteral("user%1").arg(userId));
        storeRoom(10, {});
        storeRoom(11, {});
    }

    engine::UserToRoomRelationEngine *relations() { return m_engine->userToRoomRelationEngine(); }

    static UserToRoomRelation relation(qint64 userId, qint64 roomId, bool isModerator = false)
    {
        UserToRoomRelationProperties properties;
        properties.setModerator(isModerator);
        return UserToRoomRelation(userId, roomId, properties);
    }
};

TEST_F(UserToRoomRelationEngineTest, CreatesUpdatesAndRefusesWhatDoesNotFit)
{
    relations()->createUserToRoomRelation(relation(1, 10));
    // The duplicate is refused with a critical log and does not overwrite the first relation, so
    // the moderator flag stays false.
    relations()->createUserToRoomRelation(relation(1, 10, true));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("UserToRoomRelation already exists")), 1);
    EXPECT_FALSE(
        relations()->findUserToRoomRelationByUserIdAndRoomId(1, 10).properties().isModerator());

    relations()->updateUserToRoomRelation(relation(1, 10, true));
    // Updating and deleting the missing relation (2, 10) each log the same "not found" line,
    // giving the count of 2 below.
    relations()->updateUserToRoomRelation(relation(2, 10, true));
    relations()->deleteUserToRoomRelation(2, 10);
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("UserToRoomRelation not found by userId=2 and roomId=10.")),
              2);
    EXPECT_EQ(relations()->moderatorUserIdsByRoomId(10).list(), QList<qint64>({1}));
    // Only the successful create and update raise events; the refused calls raise none.
    EXPECT_EQ(m_events,
              QStringList({"UserToRoomRelationCreatedEngineEvent[m_userId=1, m_roomId=10]",
                           "UserToRoomRelationUpdatedEngineEvent[m_userId=1, m_roomId=10]"}));
}

TEST_F(UserToRoomRelationEngineTest, DeletionsNameEveryoneWhoSharedTheRoomBefore)
{
    // Members join in the order 3, 1, 2, but the notify lists below come out sorted by user id.
    for (qint64 userId : {3, 1, 2})
        relations()->createUserToRoomRelation(relation(userId, 10));
    relations()->createUserToRoomRelation(relation(1, 11));
    m_events.clear();

    // Deleting one relation names every member of the room before the deletion, the leaving user 3
    // included.
    relations()->deleteUserToRoomRelation(3, 10);
    // A bulk delete by room raises one event per member in user-id order, and each event lists the
    // room's members as they were before the bulk delete, so both name {1,2}.
    relations()->deleteUserToRoomRelationsByRoomId(10);
    // By now user 1 is left only in room 11, where it was alone.
    relations()->deleteUserToRoomRelationsByUserId(1);
    EXPECT_EQ(m_events,
              QStringList({"UserToRoomRelationDeletedEngineEvent[m_userId=3, m_roomId=10, "
                           "m_usersToNotify={1,2,3}]",
                           "UserToRoomRelationDeletedEngineEvent[m_userId=1, m_roomId=10, "
                           "m_usersToNotify={1,2}]",
                           "UserToRoomRelationDeletedEngineEvent[m_userId=2, m_roomId=10, "
                           "m_usersToNotify={1,2}]",
                           "UserToRoomRelationDeletedEngineEvent[m_userId=1, m_roomId=11, "
                           "m_usersToNotify={1}]"}));
    EXPECT_TRUE(relations()->selectAllUserToRoomRelations().isEmpty());
}

TEST_F(UserToRoomRelationEngineTest, MembershipQueries)
{
    relations()->createUserToRoomRelation(relation(2, 10));
    relations()->createUserToRoomRelation(relation(1, 10));
    relations()->createUserToRoomRelation(relation(1, 11));
    // Both lists come back in ascending order even though relations were created as 2, 1.
    EXPECT_EQ(relations()->roomIdsByUserId(1), QList<qint64>({10, 11}));
    EXPECT_EQ(relations()->userIdsByRoomId(10), QList<qint64>({1, 2}));
    // The mutual-room set of user 2 includes user 2 itself alongside user 1.
    EXPECT_EQ(relations()->userIdsByMutualRooms(2).list(), QList<qint64>({1, 2}));
    EXPECT_EQ(relations()->selectUserToRoomRelationsByRoomIds({11}).size(), 1);
    // No relation was created with the moderator flag, so room 10 has no moderators.
    EXPECT_TRUE(relations()->moderatorUserIdsByRoomId(10).isEmpty());
}

class LocalDataItemEngineTest : public EngineFixture
{
protected:
    engine::LocalDataItemEngine *items() { return m_engine->localDataItemEngine(); }
};

TEST_F(LocalDataItemEngineTest, ReadTimesAreStoredInItemsOfAHundredIds)
{
    QList<qint64> ids;
    for (qint64 id = 1; id <= 250; ++id)
        ids.append(id);
    // The repeat makes 249 distinct ids. The first item still covers the first 100 ids given, and
    // since its repeat collapses to a single key it holds 99.
    ids[1] = 1; // a repeat inside the first item
    items()->saveTextMessagesReadTimestamps(ids, 777);
    // An empty id list creates no item, so three items and three events remain.
    items()->saveTextMessagesReadTimestamps({}, 777);

    const LocalDataItemList stored = items()->selectLocalDataItemsByDataType(
        LocalDataItemDataType::TextMessagesReadTimestamps, -1);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(0).dataAsTextMessagesReadTimestamps().size(), 99);
    EXPECT_EQ(stored.at(1).dataAsTextMessagesReadTimestamps().size(), 100);
    EXPECT_EQ(stored.at(2).dataAsTextMessagesReadTimestamps().value(250), 777);
    // Items made by one call take consecutive ids.
    EXPECT_EQ(stored.at(1).localDataItemId(), stored.at(0).localDataItemId() + 1);
    EXPECT_EQ(eventNames(), QStringList(3, QStringLiteral("LocalDataItemCreatedEngineEvent")));
}

TEST_F(LocalDataItemEngineTest, DeletingAnnouncesTheWholeItemAndIgnoresMissingOnes)
{
    items()->saveTextMessagesReadTimestamps({4}, 9);
    const LocalDataItem item
        = items()
              ->selectLocalDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, 1)
              .first();
    m_events.clear();
    items()->deleteLocalDataItem(item.localDataItemId());
    // The second delete finds no item, so it neither raises an event nor logs a critical.
    items()->deleteLocalDataItem(item.localDataItemId());
    EXPECT_EQ(
        m_events,
        QStringList {"LocalDataItemDeletedEngineEvent[m_localDataItem=" + item.toString() + "]"});
    EXPECT_EQ(criticalCount(), 0);
}

} // namespace
