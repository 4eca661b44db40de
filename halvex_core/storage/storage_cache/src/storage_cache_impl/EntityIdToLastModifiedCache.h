#pragma once

#include "entity_sets/EntityIdToLastModifiedMap.h"
#include "storage_cache_impl/RoomEntityId.h"

#include <QHash>

#include <functional>

namespace storage_cache_impl {

// Per room, the complete map of entity id to last-modified time, read once
// per room and then kept right by the write hooks; range maps and checksums
// are cut from it. A hook never loads a room.
class EntityIdToLastModifiedCache
{
public:
    // The source's complete per-room query.
    using RoomMapQuery = std::function<persistent_data_entities::EntityIdToLastModifiedMap(qint64)>;

    explicit EntityIdToLastModifiedCache(RoomMapQuery roomMapQuery);

    // Read-through; the room is kept only once its query succeeded.
    const persistent_data_entities::EntityIdToLastModifiedMap &
    entityIdToLastModifiedMap(qint64 roomId);

    template<typename Entity> void onEntityInserted(const Entity &entity)
    {
        setLastModified(entity.roomId(), roomEntityId(entity), entity.lastModifiedUtcMillis());
    }
    template<typename Entity> void onEntityUpdated(const Entity &newEntity, const Entity &oldEntity)
    {
        removeEntity(oldEntity.roomId(), roomEntityId(oldEntity));
        onEntityInserted(newEntity);
    }
    template<typename Entity> void onEntityDeleted(const Entity &entity)
    {
        removeEntity(entity.roomId(), roomEntityId(entity));
    }
    // Forgets the room, for a write whose effect is not known.
    void removeRoom(qint64 roomId);
    void clear();
    qint64 size() const { return m_hash.size(); }

private:
    void setLastModified(qint64 roomId, qint64 entityId, qint64 lastModifiedUtcMillis);
    void removeEntity(qint64 roomId, qint64 entityId);

    RoomMapQuery m_roomMapQuery;
    QHash<qint64, persistent_data_entities::EntityIdToLastModifiedMap> m_hash;
};

} // namespace storage_cache_impl
