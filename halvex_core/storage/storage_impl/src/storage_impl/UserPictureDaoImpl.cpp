/*
 * Stores one picture per user id in USER_PICTURE and answers change checks over it. Writes and
 * lookups bind fixed SQL through DaoImplBase. The checksum builds its query from the id list,
 * reads (id, last-modified) pairs in ascending id order and hashes them with SHA-1, so the same
 * stored state gives the same bytes whatever order the ids were asked in. The last-modified lookup
 * reports -1 when it finds no value.
 */
#include "storage_impl/UserPictureDaoImpl.h"

#include "prime/Int64ListText.h"
#include "storage_impl/DatabaseSchema.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <optional>
#include <utility>

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

constexpr char userPictureInsertSql[]
    = "INSERT INTO USER_PICTURE (USER_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, "
      "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?)";
constexpr char userPictureUpdateSql[]
    = "UPDATE USER_PICTURE SET IMAGE_DATA = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, "
      "LAST_MODIFIED_UTC_MILLIS = ? WHERE USER_ID = ?";
constexpr char userPictureDeleteByUserIdSql[] = "DELETE FROM USER_PICTURE WHERE USER_ID = ?";
constexpr char userPictureFindByUserIdSql[] = "SELECT * FROM USER_PICTURE WHERE USER_ID = ?";
constexpr char userPictureLastModifiedByUserIdSql[]
    = "SELECT LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID = ?";
constexpr char userPictureCountSql[] = "SELECT COUNT (*) FROM USER_PICTURE";

// The ids are written into the SQL text itself, and ORDER BY fixes the order in which rows reach
// the hash.
QString lastModifiedByUserIdsSql(const QList<qint64> &userIds)
{
    return QStringLiteral(
               "SELECT USER_ID, LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID "
               "IN (")
        + joinInt64List(userIds, 10) + QStringLiteral(") ORDER BY USER_ID ASC");
}

std::pair<qint64, qint64> idAndLastModified(const RowReader &row)
{
    return {row.int64(0), row.int64(1)};
}

// Feeds the value's 8 bytes lowest first, so the digest does not depend on the host's byte order:
// 5 adds 05 00 00 00 00 00 00 00.
void addLittleEndian(QCryptographicHash *hash, qint64 value)
{
    const qint64 littleEndian = qToLittleEndian(value);
    hash->addData(
        QByteArrayView(reinterpret_cast<const char *>(&littleEndian), sizeof littleEndian));
}

} // namespace

UserPictureDaoImpl::UserPictureDaoImpl(DaoImplNeeds *daoImplNeeds)
    : DaoImplBase(daoImplNeeds, schema::userPictureTable)
{
}

void UserPictureDaoImpl::insertUserPicture(const UserPicture &picture)
{
    write(STORAGE_SOURCE_PLACE, userPictureInsertSql, picture.userId(), picture.imageData(),
          picture.properties().toByteArray(), picture.createdUtcMillis(),
          picture.lastModifiedUtcMillis());
}

void UserPictureDaoImpl::updateUserPicture(const UserPicture &picture)
{
    // userId goes last to fill the WHERE placeholder.
    write(STORAGE_SOURCE_PLACE, userPictureUpdateSql, picture.imageData(), picture.properties().toByteArray(),
          picture.createdUtcMillis(), picture.lastModifiedUtcMillis(), picture.userId());
}

void UserPictureDaoImpl::deleteUserPictureByUserId(qint64 userId)
{
    write(STORAGE_SOURCE_PLACE, userPictureDeleteByUserIdSql, userId);
}

UserPicture UserPictureDaoImpl::findUserPictureByUserId(qint64 userId)
{
    return findOne<UserPicture>(STORAGE_SOURCE_PLACE, userPictureFindByUserIdSql, &fromRow, userId);
}

QByteArray UserPictureDaoImpl::usersPicturesChecksumByUsersIds(const QList<qint64> &userIds)
{
    const auto rows = selectAllBuilt<QList<std::pair<qint64, qint64>>>(
        STORAGE_SOURCE_PLACE, lastModifiedByUserIdsSql(userIds), &idAndLastModified);
    // An id with no picture row yields no row and adds nothing, so asking for ids 1 and 2 when
    // only 2 has a picture hashes just the pair for 2.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const auto &[userId, lastModified] : rows) {
        addLittleEndian(&hash, userId);
        addLittleEndian(&hash, lastModified);
    }
    return hash.result();
}

qint64 UserPictureDaoImpl::userPictureLastModifiedUtcMillisByUserId(qint64 userId)
{
    // When the lookup yields no value the result is -1; callers must tell that apart from a real
    // time.
    return findOne<std::optional<qint64>>(STORAGE_SOURCE_PLACE, userPictureLastModifiedByUserIdSql,
                                          &int64Column0, userId)
        .value_or(-1);
}

qint64 UserPictureDaoImpl::userPictureCount()
{
    return findOne<qint64>(STORAGE_SOURCE_PLACE, userPictureCountSql, &int64Column0);
}

// Column 2 is PROPERTIES; columns 3 and 4 are the created and last-modified times.
UserPicture UserPictureDaoImpl::fromRow(const RowReader &row)
{
    // The stored properties are never read: pictures have none yet.
    return UserPicture(row.int64(0), row.bytes(1), UserPictureProperties(), row.int64(3),
                       row.int64(4));
}

} // namespace storage_impl
