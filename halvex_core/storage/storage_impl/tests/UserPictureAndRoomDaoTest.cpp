/*
 * Tests the picture store and the room store on a storage fixture. Pictures must belong to
 * existing users, and the fixture adds users 3, 5 and 8 before each picture test. Picture tests
 * cover reading back, the last-modified time, the count, updating, deleting and the foreign-key
 * refusals. They also check a checksum over (user id, time) pairs, rebuilt here with
 * sha1OfLittleEndian. Room tests cover reading back, updating, deleting, id order, the way the
 * type column is read and id counters that are never reused.
 */
#include "SampleRecords.h"
#include "StorageFixture.h"

#include "storage/RoomDao.h"
#include "storage/StorageException.h"
#include "storage/UserDao.h"
#include "storage/UserPictureDao.h"

#include <QCryptographicHash>

using namespace persistent_data_entities;
using storage::StorageException;

namespace {

class UserPictureDaoTest : public StorageFixture
{
protected:
    void SetUp() override
    {
        // Runs the fixture's setup first so m_storage exists before the users are added.
        StorageFixture::SetUp();
        for (qint64 id : {3, 5, 8})
            m_storage->userDao()->insertUser(sampleUser(id, QStringLiteral("user%1").arg(id)));
    }

    storage::UserPictureDao *dao() { return m_storage->userPictureDao(); }

    static UserPicture picture(qint64 userId, qint64 lastModified)
    {
        // The image bytes include the user id, so a picture read back for the wrong user would not
        // compare equal.
        return UserPicture(userId, QByteArray("jpeg-bytes-") + QByteArray::number(userId),
                           UserPictureProperties(), 100, lastModified);
    }
};

TEST_F(UserPictureDaoTest, StoredPictureReadsBackWithNullProperties)
{
    dao()->insertUserPicture(picture(3, 500));

    const UserPicture stored = dao()->findUserPictureByUserId(3);
    EXPECT_EQ(stored.toString(), picture(3, 500).toString());
    EXPECT_EQ(stored.imageData(), QByteArray("jpeg-bytes-3"));
    // Default properties are stored as SQL NULL, not as an empty value.
    EXPECT_EQ(column0(QStringLiteral("SELECT PROPERTIES IS NULL FROM USER_PICTURE")),
              QStringList({"1"}));
    EXPECT_EQ(dao()->userPictureLastModifiedUtcMillisByUserId(3), 500);
    EXPECT_EQ(dao()->userPictureCount(), 1);
}

TEST_F(UserPictureDaoTest, MissingPictureIsNullAndHasNoTime)
{
    EXPECT_TRUE(dao()->findUserPictureByUserId(3).isNull());
    // A missing picture reports -1 as its time and adds nothing to the count.
    EXPECT_EQ(dao()->userPictureLastModifiedUtcMillisByUserId(3), -1);
    EXPECT_EQ(dao()->userPictureCount(), 0);
}

TEST_F(UserPictureDaoTest, UpdateRewritesCreationTimeAndDeleteRemoves)
{
    dao()->insertUserPicture(picture(3, 500));
    const UserPicture changed(3, QByteArray("png"), UserPictureProperties(), 7, 900);

    dao()->updateUserPicture(changed);
    EXPECT_EQ(dao()->findUserPictureByUserId(3).toString(), changed.toString());

    dao()->deleteUserPictureByUserId(3);
    EXPECT_TRUE(dao()->findUserPictureByUserId(3).isNull());
}

TEST_F(UserPictureDaoTest, PictureOfMissingUserIsRefused)
{
    // User 99 was never inserted, so the picture's reference to it is refused.
    EXPECT_THROW(dao()->insertUserPicture(picture(99, 1)), StorageException);
}

TEST_F(UserPictureDaoTest, UserWithPictureCannotBeDeleted)
{
    dao()->insertUserPicture(picture(3, 1));
    // The picture row still refers to user 3, so deleting the user is refused.
    EXPECT_THROW(m_storage->userDao()->deleteUserByUserId(3), StorageException);
}

// Concatenates the 8 bytes of each value, low byte first, and hashes them with SHA-1; for example
// 300 (0x12C) contributes 2C 01 00 00 00 00 00 00.
QByteArray sha1OfLittleEndian(const QList<qint64> &values)
{
    QByteArray bytes;
    for (qint64 value : values) {
        for (int shift = 0; shift < 64; shift += 8)
            bytes.append(char((value >> shift) & 0xFF));
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

TEST_F(UserPictureDaoTest, ChecksumCoversTheListedPicturesInIdOrder)
{
    // This time needs more than 32 bits, so the checksum is shown to take all 8 bytes of it.
    dao()->insertUserPicture(picture(5, 0x0102030405));
    dao()->insertUserPicture(picture(3, 300));
    dao()->insertUserPicture(picture(8, 800));

    const QByteArray checksum = dao()->usersPicturesChecksumByUsersIds({5, 3});
    // The pairs are hashed in ascending user id whatever order is asked for, and picture 8, which
    // was not asked for, is left out.
    EXPECT_EQ(checksum, sha1OfLittleEndian({3, 300, 5, 0x0102030405}));
    // Repeated ids and ids without a picture, such as 42, change nothing.
    EXPECT_EQ(dao()->usersPicturesChecksumByUsersIds({3, 5, 3, 42}), checksum);
    // With nothing to cover, the result is the SHA-1 of no bytes.
    EXPECT_EQ(dao()->usersPicturesChecksumByUsersIds({}), sha1OfLittleEndian({}));
    EXPECT_EQ(dao()->usersPicturesChecksumByUsersIds({42}), sha1OfLittleEndian({}));

    dao()->updateUserPicture(picture(3, 301));
    // Changing only the time of one covered picture changes the checksum.
    EXPECT_NE(dao()->usersPicturesChecksumByUsersIds({5, 3}), checksum);
}

class RoomDaoTest : public StorageFixture
{
protected:
    storage::RoomDao *dao() { return m_storage->roomDao(); }
};

TEST_F(RoomDaoTest, StoredRoomReadsBackAndMissingRoomIsNull)
{
    const Room room = sampleRoom(4, RoomType::Private);
    dao()->insertRoom(room);

    EXPECT_EQ(dao()->findRoomByRoomId(4).toString(), room.toString());
    EXPECT_TRUE(dao()->findRoomByRoomId(5).isNull());
}

TEST_F(RoomDaoTest, UpdateKeepsTheStoredCreationTime)
{
    dao()->insertRoom(sampleRoom(4));
    RoomProperties properties;
    properties.setAutoAddNewUsersToThisRoom(true);

    // Passes 1 as the creation time; the check below expects the time stored by the insert
    // instead.
    dao()->updateRoom(Room(4, RoomType::Private, QString(), properties, 1, 99));

    EXPECT_EQ(
        dao()->findRoomByRoomId(4).toString(),
        Room(4, RoomType::Private, QString(), properties, sampleRoom(4).createdUtcMillis(), 99)
            .toString());
    // An empty QString name is stored as SQL NULL.
    EXPECT_EQ(column0(QStringLiteral("SELECT ROOM_NAME IS NULL FROM ROOM")), QStringList({"1"}));
}

TEST_F(RoomDaoTest, SelectAllIsInAscendingIdAndDeleteRemoves)
{
    for (qint64 id : {9, 2, 6})
        dao()->insertRoom(sampleRoom(id));
    dao()->deleteRoomByRoomId(6);

    QList<qint64> ids;
    for (const Room &room : dao()->selectAllRooms())
        ids.append(room.roomId());
    EXPECT_EQ(ids, QList<qint64>({2, 9}));
}

TEST_F(RoomDaoTest, StoredTypeIsReadThroughItsLowByte)
{
    dao()->insertRoom(sampleRoom(1, RoomType::Public));
    // 257 is 0x101, whose low byte 1 reads as Public; 256 is 0x100, whose low byte 0 reads as
    // Private. Neither case logs a critical line.
    sql(QStringLiteral("UPDATE ROOM SET ROOM_TYPE = 257"));
    EXPECT_EQ(dao()->findRoomByRoomId(1).roomType(), RoomType::Public);

    sql(QStringLiteral("UPDATE ROOM SET ROOM_TYPE = 256"));
    EXPECT_EQ(dao()->findRoomByRoomId(1).roomType(), RoomType::Private);
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(RoomDaoTest, RoomAndUserIdsAreCountedApartAndNeverReused)
{
    EXPECT_EQ(dao()->nextRoomId(), 1);
    // The user counter still starts at 1 after two room ids, so each entity type has its own
    // counter.
    EXPECT_EQ(m_storage->userDao()->nextUserId(), 1);
    EXPECT_EQ(dao()->nextRoomId(), 2);
    dao()->insertRoom(sampleRoom(2));
    dao()->deleteRoomByRoomId(2);
    reopen();
    // Room 2 was deleted, yet the next id is 3, so deleted ids are not handed out again after
    // reopen().
    EXPECT_EQ(dao()->nextRoomId(), 3);
}

} // namespace
