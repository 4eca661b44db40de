#include "storage_cache_impl/SummaryChecksumCache.h"

#include "storage_cache_impl/StorageCacheUtil.h"

namespace storage_cache_impl {

SummaryChecksumCache::SummaryChecksumCache(RoomMap roomMap)
    : m_roomMap(std::move(roomMap))
{
}

QByteArray SummaryChecksumCache::summaryChecksum(qint64 roomId, qint64 requestedPageSize)
{
    // Page sizes below one all page alike; keyed by the size in effect, they
    // share one entry.
    const qint64 pageSize = qMax<qint64>(requestedPageSize, 1);
    const auto room = m_hash.constFind(roomId);
    if (room != m_hash.cend()) {
        const auto checksum = room->constFind(pageSize);
        if (checksum != room->cend())
            return checksum.value();
    }
    const QByteArray checksum = m_roomMap(roomId).toEntityPageList(pageSize).checksum();
    // The page size comes from the peer: a room keeps only a few of them, so
    // a stream of distinct sizes cannot grow the cache.
    QHash<qint64, QByteArray> &checksums = m_hash[roomId];
    if (checksums.size() >= maxPageSizesPerRoom)
        checksums.clear();
    checksums.insert(pageSize, checksum);
    return checksum;
}

void SummaryChecksumCache::removeRoom(qint64 roomId)
{
    m_hash.remove(roomId);
}

void SummaryChecksumCache::clear()
{
    m_hash.clear();
}

QByteArray SummaryChecksumCache::toByteArray() const
{
    return StorageCacheUtil::toByteArray(m_hash);
}

bool SummaryChecksumCache::fromByteArray(const QByteArray &bytes)
{
    return StorageCacheUtil::fromByteArray(bytes, &m_hash);
}

} // namespace storage_cache_impl
