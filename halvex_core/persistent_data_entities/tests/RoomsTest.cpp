/*
 * Covers rooms and room sets: the properties blob with its defaults and tolerant reading, the null
 * and text forms of a room, and a set kept sorted by room id. The properties blob is an ArgMap
 * with numbered keys. Each key that is read overrides one default, so missing keys keep their
 * defaults and a bad nested permissions blob falls back on its own.
 */
#include "rooms/RoomSet.h"

#include "EntityPrinters.h"
#include "serialization/ArgMap.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace persistent_data_entities {
namespace {

using test_support::LogCapturingTest;

class RoomsTest : public LogCapturingTest
{
protected:
    // Every room built here has created time 1 and modified time 2, which the text-form test
    // expects.
    static Room room(qint64 id, const QString &name = QString(), RoomType type = RoomType::Public)
    {
        return Room(id, type, name, RoomProperties(), 1, 2);
    }

    static QList<qint64> ids(const RoomSet &set) { return set.roomIds().list(); }
};

TEST_F(RoomsTest, PropertiesBlobAndDefaults)
{
    const RoomProperties defaults;
    EXPECT_FALSE(defaults.autoAddNewUsersToThisRoom());
    EXPECT_FALSE(defaults.canUserSelfAddToThisRoom());
    EXPECT_TRUE(defaults.canUserSelfRemoveFromThisRoom());
    EXPECT_EQ(RoomProperties::fromByteArray(defaults.toByteArray()), defaults);
    EXPECT_EQ(RoomProperties::fromByteArray(QByteArray()), defaults);
    // Empty and unparsable blobs both read as the defaults, and, as the zero count below shows,
    // they log no critical line.
    EXPECT_EQ(RoomProperties::fromByteArray("\x09not a map"), defaults);

    RoomProperties changed;
    changed.setSpecificRoomPermissions(RoomPermissions::allDenied());
    changed.setCanUserSelfAddToThisRoom(true);
    changed.setCanUserSelfRemoveFromThisRoom(false);
    const QByteArray blob = changed.toByteArray();
    EXPECT_EQ(RoomProperties::fromByteArray(blob), changed);
    EXPECT_EQ(RoomProperties::fromByteArray(blob).toByteArray(), blob);
    EXPECT_EQ(criticalCount(), 0);

    // Key 2 alone turns on auto-add; the other switches keep their defaults.
    ArgMap onlyKey2;
    onlyKey2.insertBool(2, true);
    const RoomProperties read = RoomProperties::fromByteArray(onlyKey2.toByteArray());
    EXPECT_TRUE(read.autoAddNewUsersToThisRoom());
    EXPECT_FALSE(read.canUserSelfAddToThisRoom());
    EXPECT_TRUE(read.canUserSelfRemoveFromThisRoom());

    ArgMap badPermissions;
    // Key 1 holds a nested permissions blob. When it fails to parse, only that field falls back to
    // default permissions, key 4 is still applied, and one critical line is logged.
    badPermissions.insertByteArray(1, "\x09junk");
    badPermissions.insertBool(4, false);
    const RoomProperties withBadPermissions
        = RoomProperties::fromByteArray(badPermissions.toByteArray());
    EXPECT_EQ(withBadPermissions.specificRoomPermissions(), RoomPermissions());
    EXPECT_FALSE(withBadPermissions.canUserSelfRemoveFromThisRoom());
    EXPECT_EQ(criticalCountStartingWith("ArgMap::fromByteArray failed"), 1);
}

TEST_F(RoomsTest, NullFormAndTextForm)
{
    EXPECT_EQ(Room().toString(), "Room[Null]");
    // Null is a flag of its own, not id 0: a room with id 0 and zero times is still non-null.
    EXPECT_FALSE(Room(0, RoomType::Private, QString(), RoomProperties(), 0, 0).isNull());
    const QString text = room(7, "Lobby").toString();
    EXPECT_TRUE(text.startsWith("Room[m_roomId=7, m_roomType.name()=Public, m_roomName=Lobby, "
                                "m_properties=RoomProperties[m_specificRoomPermissions="
                                "RoomPermissions[m_canSendTextMessagesInMainThread=2, "))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("m_autoAddNewUsersToThisRoom=false, "
                              "m_canUserSelfAddToThisRoom=false, "
                              "m_canUserSelfRemoveFromThisRoom=true], m_createdUtcMillis=1, "
                              "m_lastModifiedUtcMillis=2]"));
}

TEST_F(RoomsTest, SetKeepsIdOrder)
{
    // When built from a list, the first room with a given id wins and later duplicates are
    // dropped.
    const RoomSet fromList({room(5, "first five"), room(3), room(5, "second five")});
    EXPECT_EQ(ids(fromList), QList<qint64>({3, 5}));
    EXPECT_EQ(fromList.roomByRoomId(5).roomName(), "first five");

    RoomSet set({room(2), room(4)});
    for (qint64 id : {6, 1, 3})
        set.insert(room(id));
    EXPECT_EQ(ids(set), QList<qint64>({1, 2, 3, 4, 6}));
    // insert replaces an existing id instead of adding one, so the size stays 5.
    set.insert(room(3, "renamed"));
    EXPECT_EQ(set.size(), 5);
    EXPECT_EQ(set.roomByRoomId(3).roomName(), "renamed");

    // Id 5 is not in the set, so removing it does nothing.
    set.removeByRoomId(5);
    set.removeByRoomId(1);
    EXPECT_EQ(ids(set), QList<qint64>({2, 3, 4, 6}));
    EXPECT_TRUE(set.roomByRoomId(99).isNull());
}

TEST_F(RoomsTest, SubsetsAndSelections)
{
    const RoomSet set({room(3, "a", RoomType::Private), room(7, "b"), room(9, "c")});
    // Duplicate and unknown ids are ignored, and the result comes in id order whatever order the
    // ids were asked in.
    EXPECT_EQ(ids(set.subsetByRoomIds({7, 7, 99})), QList<qint64>({7}));
    EXPECT_EQ(ids(set.subsetByRoomIds({9, 3})), QList<qint64>({3, 9}));
    EXPECT_EQ(ids(set.selectByRoomType(RoomType::Public)), QList<qint64>({7, 9}));
    EXPECT_TRUE(RoomSet({room(1)}).selectByRoomType(RoomType::Private).isEmpty());
    EXPECT_EQ(RoomSet().toString(), "RoomSet[]");
    // A null room is still stored and printed.
    EXPECT_EQ(RoomSet({Room()}).toString(), "RoomSet[Room[Null]]");
}

} // namespace
} // namespace persistent_data_entities
