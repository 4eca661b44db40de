/*
 * Keeps, per room, the entity-id-to-last-modified map loaded through the given query, and applies
 * single-entity changes only to rooms already held.
 */
#include "storage_cache_impl/EntityIdToLastModifiedCache.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

EntityIdToLastModifiedCache::EntityIdToLastModifiedCache(RoomMapQuery roomMapQuery)
    : m_roomMapQuery(std::move(roomMapQuery))
{
}

const EntityIdToLastModifiedMap &EntityIdToLastModifiedCache::entityIdToLastModifiedMap(qint64 roomId)
{
    auto it = m_hash.find(roomId);
    if (it == m_hash.end())
        it = m_hash.insert(roomId, m_roomMapQuery(roomId));
    return it.value();
}

void EntityIdToLastModifiedCache::removeRoom(qint64 roomId)
{
    m_hash.remove(roomId);
}

void EntityIdToLastModifiedCache::clear()
{
    m_hash.clear();
}

void EntityIdToLastModifiedCache::setLastModified(qint64 roomId, qint64 entityId,
                                                  qint64 lastModifiedUtcMillis)
{
    const auto it = m_hash.find(roomId);
    if (it != m_hash.end())
        it->entityIdToLastModifiedUtcMillis.insert(entityId, lastModifiedUtcMillis);
}

void EntityIdToLastModifiedCache::removeEntity(qint64 roomId, qint64 entityId)
{
    const auto it = m_hash.find(roomId);
    if (it != m_hash.end())
        it->entityIdToLastModifiedUtcMillis.remove(entityId);
}

} // namespace storage_cache_impl
