/*
 * Creates the concrete cache behind the abstract StorageCache: the static factory and the free
 * function both return a StorageCacheImpl built over the given storage.
 */
#include "storage_cache/StorageCache.h"

#include "storage_cache_impl/StorageCacheImpl.h"

namespace storage_cache {

StorageCache *StorageCache::create(storage::Storage *storage, QObject *parent)
{
    return new storage_cache_impl::StorageCacheImpl(storage, parent);
}

StorageCache::StorageCache(QObject *parent)
    : Storage(parent)
{
}

StorageCache::~StorageCache() = default;

StorageCache *createStorageCache(storage::Storage *storage, QObject *parent)
{
    return StorageCache::create(storage, parent);
}

} // namespace storage_cache

#include "moc_StorageCache.cpp"
