/*
 * Tests SummaryChecksumCache with a loader that counts how often the room map is read. Page sizes
 * of one or less must share one entry and one read. Asking for 1000 page sizes in turn must keep
 * at most maxPageSizesPerRoom of them, while the last one still comes from memory. The kept
 * entries are inspected by decoding the cache's byte-array form as a nested hash.
 */
#include "storage_cache_impl/StorageCacheUtil.h"
#include "storage_cache_impl/SummaryChecksumCache.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

using persistent_data_entities::EntityIdToLastModifiedMap;
using storage_cache_impl::StorageCacheUtil;
using storage_cache_impl::SummaryChecksumCache;

namespace {

constexpr qint64 roomId = 10;

// Ids 1 to 9, with times 1001 to 1009.
EntityIdToLastModifiedMap roomMap()
{
    EntityIdToLastModifiedMap map;
    for (qint64 id = 1; id <= 9; ++id)
        map.entityIdToLastModifiedUtcMillis.insert(id, 1000 + id);
    return map;
}

// Counts the reads of the room map, so a test sees which answers were kept.
class SummaryChecksumCacheTest : public testing::Test
{
protected:
    QByteArray expected(qint64 pageSize) const
    {
        // The checksum computed straight from the map, without the cache.
        return roomMap().toEntityPageList(pageSize).checksum();
    }
    qsizetype keptPageSizes() const
    {
        QHash<qint64, QHash<qint64, QByteArray>> kept;
        EXPECT_TRUE(StorageCacheUtil::fromByteArray(m_cache.toByteArray(), &kept));
        // The entries of the test room, one per kept page size.
        return kept.value(roomId).size();
    }

    int m_roomMapReads = 0;
    SummaryChecksumCache m_cache {[this](qint64) {
        ++m_roomMapReads;
        return roomMap();
    }};
};

TEST_F(SummaryChecksumCacheTest, PageSizesBelowOneShareTheEntryOfOne)
{
    // 1, 0, -1 and -2147483647 must all give the checksum of page size 1.
    for (const qint64 pageSize : {1, 0, -1, -2147483647})
        EXPECT_EQ(m_cache.summaryChecksum(roomId, pageSize), expected(1)) << pageSize;

    EXPECT_EQ(m_roomMapReads, 1);
    EXPECT_EQ(keptPageSizes(), 1);
}

TEST_F(SummaryChecksumCacheTest, ARoomKeepsABoundedNumberOfPageSizes)
{
    for (qint64 pageSize = 1; pageSize <= 1000; ++pageSize)
        ASSERT_EQ(m_cache.summaryChecksum(roomId, pageSize), expected(pageSize)) << pageSize;

    EXPECT_LE(keptPageSizes(), SummaryChecksumCache::maxPageSizesPerRoom);
    // The size asked for last is still answered from memory.
    const int reads = m_roomMapReads;
    EXPECT_EQ(m_cache.summaryChecksum(roomId, 1000), expected(1000));
    EXPECT_EQ(m_roomMapReads, reads);
}

} // namespace
