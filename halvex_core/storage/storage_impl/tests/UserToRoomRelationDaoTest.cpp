/*
 * Tests the membership table that links users to rooms. Its fixture adds users 1 to 5 and rooms
 * 10, 20 and 30, so relations can refer to them. relate() inserts sample relations for (user,
 * room) pairs, and pairsOf() turns results back into pairs to compare order as well as content.
 * The tests cover sorted selects, finding and updating one relation, the three kinds of delete,
 * and key and reference checks. A parameterised suite covers userIdsByMutualRooms.
 */
#include "SampleRecords.h"
#include "StorageFixture.h"

#include "storage/RoomDao.h"
#include "storage/StorageException.h"
#include "storage/UserDao.h"
#include "storage/UserToRoomRelationDao.h"

using namespace persistent_data_entities;
using storage::StorageException;

namespace {

using Pairs = QList<QPair<qint64, qint64>>;

// Users 1 to 5 and rooms 10 to 30.
class UserToRoomRelationDaoTest : public StorageFixture
{
protected:
    void SetUp() override
    {
        // The fixture's setup must run first so m_storage exists.
        StorageFixture::SetUp();
        for (qint64 id = 1; id <= 5; ++id)
            m_storage->userDao()->insertUser(sampleUser(id, QStringLiteral("user%1").arg(id)));
        for (qint64 id : {10, 20, 30})
            m_storage->roomDao()->insertRoom(sampleRoom(id));
    }

    storage::UserToRoomRelationDao *dao() { return m_storage->userToRoomRelationDao(); }

    void relate(const Pairs &pairs)
    {
        // Each pair becomes one sample relation with default arguments; a duplicate pair here
        // would throw.
        for (const auto &[userId, roomId] : pairs)
            dao()->insertUserToRoomRelation(sampleRelation(userId, roomId));
    }

    static Pairs pairsOf(const UserToRoomRelationList &relations)
    {
        Pairs pairs;
        for (const UserToRoomRelation &relation : relations)
            pairs.append({relation.userId(), relation.roomId()});
        return pairs;
    }

    // The ids are taken from the returned set in its own order, so the expected lists are
    // ascending.
    QList<qint64> mutual(qint64 userId) { return dao()->userIdsByMutualRooms(userId).list(); }
};

TEST_F(UserToRoomRelationDaoTest, SelectsKeepTheirOrder)
{
    // Inserted out of order, so the sorting below comes from the selects.
    relate({{3, 20}, {1, 20}, {3, 10}, {2, 30}, {2, 20}});

    // By user, sorted by room.
    EXPECT_EQ(pairsOf(dao()->selectUserToRoomRelationsByUserId(3)), Pairs({{3, 10}, {3, 20}}));
    // By room, sorted by user.
    EXPECT_EQ(pairsOf(dao()->selectUserToRoomRelationsByRoomId(20)),
              Pairs({{1, 20}, {2, 20}, {3, 20}}));
    // The repeated room 30 adds nothing; rows are sorted by user and then by room.
    EXPECT_EQ(pairsOf(dao()->selectUserToRoomRelationsByRoomIds({30, 20, 30})),
              Pairs({{1, 20}, {2, 20}, {2, 30}, {3, 20}}));
    EXPECT_TRUE(dao()->selectUserToRoomRelationsByRoomIds({}).isEmpty());
    EXPECT_EQ(pairsOf(dao()->selectAllUserToRoomRelations().values()),
              Pairs({{1, 20}, {2, 20}, {2, 30}, {3, 10}, {3, 20}}));
}

TEST_F(UserToRoomRelationDaoTest, FindGivesTheRelationOrNull)
{
    EXPECT_TRUE(dao()->selectAllUserToRoomRelations().isEmpty());
    // The true argument gives non-default properties, so the check below is not passing on
    // defaults.
    dao()->insertUserToRoomRelation(sampleRelation(1, 10, true));

    EXPECT_EQ(dao()->findUserToRoomRelationByUserIdAndRoomId(1, 10).properties(),
              sampleRelation(1, 10, true).properties());
    EXPECT_TRUE(dao()->findUserToRoomRelationByUserIdAndRoomId(1, 20).isNull());
    EXPECT_TRUE(dao()->findUserToRoomRelationByUserIdAndRoomId(2, 10).isNull());
}

TEST_F(UserToRoomRelationDaoTest, UpdateReplacesOnlyTheProperties)
{
    relate({{1, 10}, {1, 20}});
    UserToRoomRelationProperties properties;
    properties.setNotificationsMuted(true);

    dao()->updateUserToRoomRelation(UserToRoomRelation(1, 10, properties));
    // Updating a pair that is not stored creates nothing.
    dao()->updateUserToRoomRelation(UserToRoomRelation(4, 10, properties));

    EXPECT_EQ(dao()->findUserToRoomRelationByUserIdAndRoomId(1, 10).properties(), properties);
    // The other relation of user 1 keeps its sample properties.
    EXPECT_EQ(dao()->findUserToRoomRelationByUserIdAndRoomId(1, 20).properties(),
              sampleRelation(1, 20).properties());
    EXPECT_TRUE(dao()->findUserToRoomRelationByUserIdAndRoomId(4, 10).isNull());
}

TEST_F(UserToRoomRelationDaoTest, DeletesRemoveTheirRowsOnly)
{
    relate({{1, 10}, {1, 20}, {2, 10}, {2, 20}, {3, 30}});

    // Only the pair (1, 10) goes; user 1's other room and room 10's other user stay.
    dao()->deleteUserToRoomRelationByUserIdAndRoomId(1, 10);
    EXPECT_EQ(pairsOf(dao()->selectAllUserToRoomRelations().values()),
              Pairs({{1, 20}, {2, 10}, {2, 20}, {3, 30}}));
    dao()->deleteAllUserToRoomRelationsByUserId(2);
    EXPECT_EQ(pairsOf(dao()->selectAllUserToRoomRelations().values()), Pairs({{1, 20}, {3, 30}}));
    dao()->deleteAllUserToRoomRelationsByRoomId(30);
    EXPECT_EQ(pairsOf(dao()->selectAllUserToRoomRelations().values()), Pairs({{1, 20}}));
}

TEST_F(UserToRoomRelationDaoTest, KeysAndReferencesAreEnforced)
{
    relate({{1, 10}});

    // Rejected in turn: a repeated pair, an unknown user 9, an unknown room 99, and deleting a
    // user or a room that a relation still refers to.
    EXPECT_THROW(dao()->insertUserToRoomRelation(sampleRelation(1, 10)), StorageException);
    EXPECT_THROW(dao()->insertUserToRoomRelation(sampleRelation(9, 10)), StorageException);
    EXPECT_THROW(dao()->insertUserToRoomRelation(sampleRelation(1, 99)), StorageException);
    EXPECT_THROW(m_storage->userDao()->deleteUserByUserId(1), StorageException);
    EXPECT_THROW(m_storage->roomDao()->deleteRoomByRoomId(10), StorageException);
}

// One input for MutualRoomsTest: label names the instance, memberships are inserted first, and
// expected is the ascending answer for userId.
struct MutualRoomsCase
{
    const char *label;
    Pairs memberships;
    qint64 userId;
    QList<qint64> expected;
};

class MutualRoomsTest : public UserToRoomRelationDaoTest,
                        public ::testing::WithParamInterface<MutualRoomsCase>
{
};

// The user is always part of the answer, even with no rooms or with rooms shared with nobody.
TEST_P(MutualRoomsTest, GivesEveryUserSharingARoomWithTheUserIncluded)
{
    relate(GetParam().memberships);
    EXPECT_EQ(mutual(GetParam().userId), GetParam().expected);
}

// Example for acrossRooms: user 1 shares room 10 with 3 and room 30 with 5, while room 20 holds
// only user 2, so the answer is 1, 3, 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MutualRoomsTest,
    ::testing::Values(
        MutualRoomsCase {"inNoRoom", {{1, 10}, {2, 10}}, 3, {3}},
        MutualRoomsCase {"emptyTable", {}, 4, {4}},
        MutualRoomsCase {"aloneInARoom", {{1, 10}, {2, 20}}, 1, {1}},
        MutualRoomsCase {
            "sharingSeveralRooms", {{4, 10}, {2, 10}, {4, 20}, {2, 20}, {5, 30}}, 4, {2, 4}},
        MutualRoomsCase {
            "acrossRooms", {{1, 10}, {3, 10}, {1, 30}, {5, 30}, {2, 20}}, 1, {1, 3, 5}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
