#pragma once

#include "rooms/RoomSet.h"

namespace storage {

// The ROOM table.
class RoomDao
{
public:
    virtual ~RoomDao() = default;

    // 1 for the first room; never reused, also across restarts.
    virtual qint64 nextRoomId() = 0;
    virtual void insertRoom(const persistent_data_entities::Room &room) = 0;
    // Rewrites type, name, properties and last-modified time; the creation
    // time keeps its stored value.
    virtual void updateRoom(const persistent_data_entities::Room &room) = 0;
    // The null room when there is none.
    virtual persistent_data_entities::Room findRoomByRoomId(qint64 roomId) = 0;
    virtual persistent_data_entities::RoomSet selectAllRooms() = 0;
    virtual void deleteRoomByRoomId(qint64 roomId) = 0;
};

} // namespace storage
