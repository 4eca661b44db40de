/*
 * Adds room-specific names over the EntitySet keyed by roomId and hands the work to its index, id
 * and subset helpers. selectByRoomType copies the matching rooms into a new set, which keeps them
 * in id order.
 */
#include "rooms/RoomSet.h"

namespace persistent_data_entities {

Room RoomSet::roomByRoomId(qint64 roomId) const
{
    const qsizetype index = indexOfKey(roomId);
    return index >= 0 ? at(index) : Room();
}

FlatSet<qint64> RoomSet::roomIds() const
{
    return ids();
}

RoomSet RoomSet::subsetByRoomIds(const QList<qint64> &roomIds) const
{
    return subsetByIds<RoomSet>(roomIds);
}

RoomSet RoomSet::selectByRoomType(RoomType roomType) const
{
    RoomSet rooms;
    for (const Room &room : *this) {
        if (room.roomType() == roomType)
            rooms.insert(room);
    }
    return rooms;
}

QString RoomSet::toString() const
{
    return textForm(QStringLiteral("RoomSet"));
}

} // namespace persistent_data_entities
