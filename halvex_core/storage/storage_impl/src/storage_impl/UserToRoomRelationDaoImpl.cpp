/*
 * Implements the user-to-room relation storage calls as fixed SQL statements run through the
 * write, selectAll, selectAllBuilt and findOne helpers of the privately inherited base. Writes
 * pass entity fields as statement arguments. Reads hand fromRow to the helper, which turns each
 * result row into a UserToRoomRelation, or hand it int64Column0 when only one id column is
 * selected. The only statement built at run time is the one for a list of room ids, whose ids are
 * written into its text. Every SELECT * depends on the column order USER_ID, ROOM_ID, PROPERTIES
 * that fromRow reads.
 */
#include "storage_impl/UserToRoomRelationDaoImpl.h"

#include "prime/Int64ListText.h"
#include "storage_impl/DatabaseSchema.h"

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

// The column list fixes the order that the three arguments of insertUserToRoomRelation must
// follow.
constexpr char userToRoomRelationInsertSql[]
    = "INSERT INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID, PROPERTIES) VALUES (?, ?, ?)";
// The properties placeholder comes before the key, so the update passes properties first, then
// user id and room id.
constexpr char userToRoomRelationUpdateSql[]
    = "UPDATE USER_TO_ROOM_RELATION SET PROPERTIES = ? WHERE USER_ID = ? AND ROOM_ID = ?";
constexpr char userToRoomRelationDeleteByUserIdSql[] = "DELETE FROM USER_TO_ROOM_RELATION WHERE USER_ID = ?";
constexpr char userToRoomRelationDeleteByRoomIdSql[] = "DELETE FROM USER_TO_ROOM_RELATION WHERE ROOM_ID = ?";
constexpr char userToRoomRelationDeleteByUserIdAndRoomIdSql[]
    = "DELETE FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?";
// Sorted by room id; the room query below sorts by user id in the same way, so both give a fixed
// order.
constexpr char userToRoomRelationSelectByUserIdSql[]
    = "SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? ORDER BY ROOM_ID ASC";
constexpr char userToRoomRelationSelectByRoomIdSql[]
    = "SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID = ? ORDER BY USER_ID ASC";
// Unlike the other selects, this one has no ORDER BY.
constexpr char userToRoomRelationSelectAllSql[] = "SELECT * FROM USER_TO_ROOM_RELATION";
constexpr char userToRoomRelationFindByUserIdAndRoomIdSql[]
    = "SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?";
// Self-join: t2 picks the rows of the given user and t1 every row in those rooms, so the given
// user is in its own result whenever it has a room. With user 1 in rooms 10 and 20 and user 2 in
// room 10, user 1 gives 1 and 2 (DISTINCT drops the second 1 that room 20 adds), and user 2 also
// gives 1 and 2.
constexpr char userToRoomRelationMutualRoomUserIdsSql[]
    = "SELECT DISTINCT t1.USER_ID AS uid FROM USER_TO_ROOM_RELATION AS t1 INNER JOIN "
      "USER_TO_ROOM_RELATION AS t2 ON t1.ROOM_ID = t2.ROOM_ID WHERE t2.USER_ID = ? ORDER BY uid "
      "ASC";

// The ids are written into the statement text rather than bound, so the text differs with each
// list. Sorting by user and then by room gives one fixed order across all the rooms.
QString selectByRoomIdsSql(const QList<qint64> &roomIds)
{
    return QStringLiteral("SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID IN (")
        + joinInt64List(roomIds, 10) + QStringLiteral(") ORDER BY USER_ID ASC, ROOM_ID ASC");
}

} // namespace

UserToRoomRelationDaoImpl::UserToRoomRelationDaoImpl(DaoImplNeeds *daoImplNeeds)
    : DaoImplBase(daoImplNeeds, schema::userToRoomRelationTable)
{
}

void UserToRoomRelationDaoImpl::insertUserToRoomRelation(const UserToRoomRelation &relation)
{
    // Properties are stored in their byte-array form; fromRow turns them back with fromByteArray.
    write(STORAGE_SOURCE_PLACE, userToRoomRelationInsertSql, relation.userId(), relation.roomId(),
          relation.properties().toByteArray());
}

void UserToRoomRelationDaoImpl::updateUserToRoomRelation(const UserToRoomRelation &relation)
{
    write(STORAGE_SOURCE_PLACE, userToRoomRelationUpdateSql, relation.properties().toByteArray(), relation.userId(),
          relation.roomId());
}

void UserToRoomRelationDaoImpl::deleteAllUserToRoomRelationsByUserId(qint64 userId)
{
    write(STORAGE_SOURCE_PLACE, userToRoomRelationDeleteByUserIdSql, userId);
}

void UserToRoomRelationDaoImpl::deleteAllUserToRoomRelationsByRoomId(qint64 roomId)
{
    write(STORAGE_SOURCE_PLACE, userToRoomRelationDeleteByRoomIdSql, roomId);
}

void UserToRoomRelationDaoImpl::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId,
                                                                          qint64 roomId)
{
    // Removes only rows that match both ids. The two deletes above remove every relation of one
    // user or of one room.
    write(STORAGE_SOURCE_PLACE, userToRoomRelationDeleteByUserIdAndRoomIdSql, userId, roomId);
}

UserToRoomRelationList UserToRoomRelationDaoImpl::selectUserToRoomRelationsByUserId(qint64 userId)
{
    return selectAll<UserToRoomRelationList>(STORAGE_SOURCE_PLACE, userToRoomRelationSelectByUserIdSql, &fromRow,
                                             userId);
}

UserToRoomRelationList UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    return selectAll<UserToRoomRelationList>(STORAGE_SOURCE_PLACE, userToRoomRelationSelectByRoomIdSql, &fromRow,
                                             roomId);
}

UserToRoomRelationList
UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomIds(const QList<qint64> &roomIds)
{
    // No arguments follow because the ids are already in the built text.
    return selectAllBuilt<UserToRoomRelationList>(STORAGE_SOURCE_PLACE, selectByRoomIdsSql(roomIds),
                                                  &fromRow);
}

UserToRoomRelationMap UserToRoomRelationDaoImpl::selectAllUserToRoomRelations()
{
    return selectAll<UserToRoomRelationMap>(STORAGE_SOURCE_PLACE, userToRoomRelationSelectAllSql, &fromRow);
}

UserToRoomRelation UserToRoomRelationDaoImpl::findUserToRoomRelationByUserIdAndRoomId(qint64 userId,
                                                                                      qint64 roomId)
{
    return findOne<UserToRoomRelation>(STORAGE_SOURCE_PLACE, userToRoomRelationFindByUserIdAndRoomIdSql, &fromRow,
                                       userId, roomId);
}

FlatSet<qint64> UserToRoomRelationDaoImpl::userIdsByMutualRooms(qint64 userId)
{
    // int64Column0 reads the single uid column of each row into the list, which the query has
    // already made distinct and ascending.
    QList<qint64> userIds = selectAll<QList<qint64>>(STORAGE_SOURCE_PLACE, userToRoomRelationMutualRoomUserIdsSql,
                                                     &int64Column0, userId);
    // A user in no room still shares its own changes with itself.
    if (userIds.isEmpty())
        userIds.append(userId);
    return FlatSet<qint64>(userIds);
}

UserToRoomRelation UserToRoomRelationDaoImpl::fromRow(const RowReader &row)
{
    // The indexes follow the table order USER_ID, ROOM_ID, PROPERTIES that SELECT * returns;
    // reordering the table columns would mix up the fields.
    return UserToRoomRelation(row.int64(0), row.int64(1),
                              UserToRoomRelationProperties::fromByteArray(row.bytes(2)));
}

} // namespace storage_impl
