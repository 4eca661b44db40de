/*
 * Declares the room DAO, which implements the RoomDao calls with DaoImplBase's statement helpers,
 * inherited privately so they stay out of the public interface.
 */
#pragma once

#include "storage/RoomDao.h"
#include "storage_impl/DaoImplBase.h"

namespace storage_impl {

// RoomDao over the table ROOM.
class RoomDaoImpl : public storage::RoomDao, private DaoImplBase
{
public:
    // Creates the table when missing; throws StorageException.
    explicit RoomDaoImpl(DaoImplNeeds *daoImplNeeds);

    qint64 nextRoomId() override;
    void insertRoom(const persistent_data_entities::Room &room) override;
    void updateRoom(const persistent_data_entities::Room &room) override;
    persistent_data_entities::Room findRoomByRoomId(qint64 roomId) override;
    persistent_data_entities::RoomSet selectAllRooms() override;
    void deleteRoomByRoomId(qint64 roomId) override;

private:
    // Rebuilds a room from a ROOM row; it is passed to findOne and selectAll.
    static persistent_data_entities::Room fromRow(const RowReader &row);
};

} // namespace storage_impl
