/*
 * Holds the whole room table as one RoomSet, loaded from the DAO by roomSet() on first use. Writes
 * go to the DAO first and then to the set, and reads come from the set. clear drops the set, so
 * the next use loads it again.
 */
#include "storage_cache_impl/RoomCache.h"

#include "prime/ToStringBuilder.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

RoomCache::RoomCache(storage::RoomDao *dao)
    : m_dao(dao)
{
}

RoomCache::~RoomCache() = default;

qint64 RoomCache::nextRoomId()
{
    return m_dao->nextRoomId();
}

void RoomCache::insertRoom(const Room &room)
{
    m_dao->insertRoom(room);
    // If the set was not loaded yet, roomSet() reads the table here, and the table already holds
    // the new row.
    roomSet()->insert(room);
}

void RoomCache::updateRoom(const Room &room)
{
    m_dao->updateRoom(room);
    RoomSet *rooms = roomSet();
    const Room stored = rooms->roomByRoomId(room.roomId());
    if (stored.isNull())
        return;
    rooms->insert(Room(room.roomId(), room.roomType(), room.roomName(), room.properties(),
                       stored.createdUtcMillis(), room.lastModifiedUtcMillis()));
}

Room RoomCache::findRoomByRoomId(qint64 roomId)
{
    return roomSet()->roomByRoomId(roomId);
}

RoomSet RoomCache::selectAllRooms()
{
    // Returns a copy of the set, so callers cannot change the cache through it.
    return *roomSet();
}

void RoomCache::deleteRoomByRoomId(qint64 roomId)
{
    m_dao->deleteRoomByRoomId(roomId);
    roomSet()->removeByRoomId(roomId);
}

void RoomCache::clear()
{
    m_roomSetPtr.reset();
}

QString RoomCache::toString() const
{
    ToStringBuilder builder(QStringLiteral("RoomCache"));
    if (m_roomSetPtr)
        builder.addInt64(QStringLiteral("m_roomSetPtr->size()"), m_roomSetPtr->size());
    return builder.toString();
}

RoomSet *RoomCache::roomSet()
{
    if (!m_roomSetPtr)
        m_roomSetPtr = std::make_unique<RoomSet>(m_dao->selectAllRooms());
    return m_roomSetPtr.get();
}

} // namespace storage_cache_impl
