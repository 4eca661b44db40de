#pragma once

#include "entity_sets/EntitySet.h"
#include "entity_sets/FlatSet.h"
#include "rooms/Room.h"

namespace persistent_data_entities {

// Rooms in ascending order of their ids.
class RoomSet : public EntitySet<Room, &Room::roomId>
{
public:
    using EntitySet::EntitySet;

    void removeByRoomId(qint64 roomId) { removeKey(roomId); }
    // A copy of the stored room, or a null room.
    Room roomByRoomId(qint64 roomId) const;
    FlatSet<qint64> roomIds() const;
    // The rooms whose ids occur in the list; unknown and repeated ids add nothing.
    RoomSet subsetByRoomIds(const QList<qint64> &roomIds) const;
    RoomSet selectByRoomType(RoomType roomType) const;

    QString toString() const;
};

} // namespace persistent_data_entities
