/*
 * Checks user-to-room relation properties, lists and maps. The properties blob is an ArgList of
 * Int16 keys, each followed by a nested ArgList blob holding the value, and empty or malformed
 * blobs read as defaults. Lists report distinct, sorted user and room ids. The map orders
 * relations by user then room, keeps the last of a repeated pair and groups user ids by room.
 */
#include "user_to_room_relations/UserToRoomRelationMap.h"

#include "EntityPrinters.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace persistent_data_entities {
namespace {

using test_support::LogCapturingTest;

class UserToRoomRelationsTest : public LogCapturingTest
{
protected:
    // Builds a relation whose only set property is the moderator flag.
    static UserToRoomRelation relation(qint64 userId, qint64 roomId, bool moderator = false)
    {
        UserToRoomRelationProperties properties;
        properties.setModerator(moderator);
        return UserToRoomRelation(userId, roomId, properties);
    }

    // Reduces a list to its user and room pairs so their order can be compared.
    static QList<QPair<qint64, qint64>> keys(const UserToRoomRelationList &list)
    {
        QList<QPair<qint64, qint64>> result;
        for (const UserToRoomRelation &r : list)
            result.append({r.userId(), r.roomId()});
        return result;
    }
};

TEST_F(UserToRoomRelationsTest, PropertiesBlob)
{
    const UserToRoomRelationProperties defaults
        = UserToRoomRelationProperties::fromByteArray(QByteArray());
    EXPECT_EQ(defaults, UserToRoomRelationProperties());
    EXPECT_FALSE(defaults.isModerator() || defaults.isArchived() || defaults.isPinned()
                 || defaults.isNotificationsMuted());

    UserToRoomRelationProperties properties;
    properties.setArchived(true);
    properties.setNotificationsMuted(true);
    properties.setPersonalRoomPermissions(RoomPermissions::allGranted());
    const QByteArray blob = properties.toByteArray();
    EXPECT_EQ(UserToRoomRelationProperties::fromByteArray(blob), properties);
    // Writing out the properties that were read gives back the original bytes.
    EXPECT_EQ(UserToRoomRelationProperties::fromByteArray(blob).toByteArray(), blob);

    // The form that chart checksums hash: five keys, Bools and the permissions blob.
    ArgList expected;
    const auto pair = [&expected](qint16 key, const ArgList &value) {
        expected.appendInt16(key);
        expected.appendByteArray(value.toByteArray());
    };
    for (qint16 key = 1; key <= 4; ++key) {
        ArgList flag;
        // Keys follow the text form's order: 1 moderator, 2 archived, 3 pinned, 4 muted. So only
        // keys 2 and 4 are true here.
        flag.appendBool(key == 2 || key == 4);
        pair(key, flag);
    }
    ArgList permissions;
    // The permissions blob is itself wrapped as a byte array inside the value list.
    permissions.appendByteArray(RoomPermissions::allGranted().toByteArray());
    pair(5, permissions);
    EXPECT_EQ(blob, expected.toByteArray());

    // A malformed blob yields defaults without a critical log.
    EXPECT_EQ(UserToRoomRelationProperties::fromByteArray("\x09junk"),
              UserToRoomRelationProperties());
    EXPECT_EQ(criticalCount(), 0);
    EXPECT_EQ(properties.toString(),
              "UserToRoomRelationProperties[m_isModerator=false, m_isArchived=true, "
              "m_isPinned=false, m_isNotificationsMuted=true, m_personalRoomPermissions="
                  + RoomPermissions::allGranted().toString() + "]");
}

TEST_F(UserToRoomRelationsTest, ListIds)
{
    const UserToRoomRelationList list = {relation(5, 7), relation(3, 7), relation(5, 9)};
    // User 5 and room 7 each appear twice but are listed once, in sorted order.
    EXPECT_EQ(list.userIds().list(), QList<qint64>({3, 5}));
    EXPECT_EQ(list.roomIds().list(), QList<qint64>({7, 9}));
    EXPECT_EQ(UserToRoomRelationList().toString(), "UserToRoomRelationList[]");
    EXPECT_EQ(UserToRoomRelationList({relation(1, 2)}).toString(),
              "UserToRoomRelationList[1:2:" + UserToRoomRelationProperties().toString() + "]");
}

TEST_F(UserToRoomRelationsTest, MapOrdersByUserThenRoom)
{
    const UserToRoomRelationMap map = UserToRoomRelationMap::fromList(
        {relation(5, 9), relation(3, 7), relation(5, 7), relation(-1, 7)});
    // The negative user id -1 is kept and sorts first.
    EXPECT_EQ(keys(map.values()), (QList<QPair<qint64, qint64>> {{-1, 7}, {3, 7}, {5, 7}, {5, 9}}));
    const QMap<qint64, QList<qint64>> members = map.roomIdToUserIds();
    EXPECT_EQ(members.value(7), QList<qint64>({-1, 3, 5}));
    EXPECT_EQ(members.value(9), QList<qint64>({5}));
    EXPECT_EQ(members.size(), 2);

    const UserToRoomRelationMap later
        = UserToRoomRelationMap::fromList({relation(5, 7), relation(5, 7, true)});
    EXPECT_EQ(later.size(), 1);
    EXPECT_TRUE(later.value(5, 7).properties().isModerator());
    EXPECT_TRUE(later.contains(5, 7));
    // Arguments are user then room, so (7, 5) is a different, absent pair, and value returns a
    // null relation for it.
    EXPECT_FALSE(later.contains(7, 5));
    EXPECT_TRUE(later.value(7, 5).isNull());

    UserToRoomRelationMap cleared = later;
    cleared.clear();
    EXPECT_TRUE(cleared.isEmpty());
    // Clearing a copy leaves the original with its one relation.
    EXPECT_EQ(later.size(), 1);
}

} // namespace
} // namespace persistent_data_entities
