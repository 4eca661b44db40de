#pragma once

#include "entity_sets/EntityIdToLastModifiedMap.h"

#include <QByteArray>
#include <QHash>

#include <functional>

namespace storage_cache_impl {

// Per room and page size, the summary checksum that peers compare to decide
// whether to resynchronise the room. Computed from the owner's complete room
// map (itself cached), so no page size costs a query of its own; every write
// to a room drops all of the room's checksums.
class SummaryChecksumCache
{
public:
    // The owner's complete per-room map.
    using RoomMap = std::function<persistent_data_entities::EntityIdToLastModifiedMap(qint64)>;

    explicit SummaryChecksumCache(RoomMap roomMap);

    // The most page sizes one room keeps checksums for at a time.
    static constexpr qsizetype maxPageSizesPerRoom = 4;

    // Read-through; a page size below one counts as one.
    QByteArray summaryChecksum(qint64 roomId, qint64 pageSize);

    template<typename Entity> void onEntityInsertedOrDeleted(const Entity &entity)
    {
        removeRoom(entity.roomId());
    }
    template<typename Entity> void onEntityUpdated(const Entity &newEntity, const Entity &oldEntity)
    {
        removeRoom(newEntity.roomId());
        removeRoom(oldEntity.roomId());
    }
    void removeRoom(qint64 roomId);
    void clear();
    qint64 size() const { return m_hash.size(); }

    // The snapshot form: room id to (page size to checksum).
    QByteArray toByteArray() const;
    // On false (logged) the cache keeps what it held.
    bool fromByteArray(const QByteArray &bytes);

private:
    RoomMap m_roomMap;
    QHash<qint64, QHash<qint64, QByteArray>> m_hash;
};

} // namespace storage_cache_impl
