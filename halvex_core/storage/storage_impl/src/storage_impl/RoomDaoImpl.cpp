/*
 * Maps Room entities to ROOM rows through the base class's statement helpers. Ids come from
 * ID_COUNTER, properties are stored as bytes, and reads rebuild rooms from the row's columns by
 * position.
 */
#include "storage_impl/RoomDaoImpl.h"

#include "storage_impl/DatabaseSchema.h"

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

constexpr char roomInsertSql[]
    = "INSERT INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, PROPERTIES, CREATED_UTC_MILLIS, "
      "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?)";
constexpr char roomUpdateSql[] = "UPDATE ROOM SET ROOM_TYPE = ?, ROOM_NAME = ?, PROPERTIES = ?, "
                             "LAST_MODIFIED_UTC_MILLIS = ? WHERE ROOM_ID = ?";
constexpr char roomFindByIdSql[] = "SELECT * FROM ROOM WHERE ROOM_ID = ?";
// Ordered by id, so rows reach the set in ascending id order.
constexpr char roomSelectAllSql[] = "SELECT * FROM ROOM ORDER BY ROOM_ID ASC";
constexpr char roomDeleteByIdSql[] = "DELETE FROM ROOM WHERE ROOM_ID = ?";

} // namespace

RoomDaoImpl::RoomDaoImpl(DaoImplNeeds *daoImplNeeds)
    : DaoImplBase(daoImplNeeds, schema::roomTable)
{
}

// Drawn from the Room counter, so the id of a deleted room is not handed out again.
qint64 RoomDaoImpl::nextRoomId()
{
    return nextId(EntityType::Room);
}

void RoomDaoImpl::insertRoom(const Room &room)
{
    // Binds six values in the column order the statement names; the creation and last-modified
    // times are both written here.
    write(STORAGE_SOURCE_PLACE, roomInsertSql, room.roomId(), room.roomType().toInt(), room.roomName(),
          room.properties().toByteArray(), room.createdUtcMillis(), room.lastModifiedUtcMillis());
}

void RoomDaoImpl::updateRoom(const Room &room)
{
    // The creation time is not rewritten: a room keeps the one it was stored with.
    write(STORAGE_SOURCE_PLACE, roomUpdateSql, room.roomType().toInt(), room.roomName(),
          room.properties().toByteArray(), room.lastModifiedUtcMillis(), room.roomId());
}

Room RoomDaoImpl::findRoomByRoomId(qint64 roomId)
{
    return findOne<Room>(STORAGE_SOURCE_PLACE, roomFindByIdSql, &fromRow, roomId);
}

RoomSet RoomDaoImpl::selectAllRooms()
{
    return selectAll<RoomSet>(STORAGE_SOURCE_PLACE, roomSelectAllSql, &fromRow);
}

void RoomDaoImpl::deleteRoomByRoomId(qint64 roomId)
{
    write(STORAGE_SOURCE_PLACE, roomDeleteByIdSql, roomId);
}

// SELECT * is read by position: id, type, name, properties, created, last modified. A stored type
// of 257 reads as 1, and -1 reads as 255.
Room RoomDaoImpl::fromRow(const RowReader &row)
{
    // Only the low 8 bits of the stored type count.
    return Room(row.int64(0), RoomType::fromInt(row.integer(1) & 0xFF), row.text(2),
                RoomProperties::fromByteArray(row.bytes(3)), row.int64(4), row.int64(5));
}

} // namespace storage_impl
