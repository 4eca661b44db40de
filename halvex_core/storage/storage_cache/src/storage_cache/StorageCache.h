#pragma once

#include "storage/Storage.h"

namespace storage_cache {

// The write-through cache in front of a whole storage, itself a Storage: a
// write goes to the wrapped storage first and then patches or drops what the
// cache remembers, so a StorageException leaves the cache as it was; reads
// are answered from memory where the cache can.
//
// The cache owns the wrapped storage. Creating it reads and deletes the
// snapshot that the previous run stored; destroying it stores a new snapshot
// and then deletes the wrapped storage, which commits and closes the database.
// A snapshot survives only while no other table changes, so a database changed
// behind the cache's back is never answered from a stale snapshot.
// Main thread only.
class StorageCache : public storage::Storage
{
    Q_OBJECT

public:
    // Takes over storage (it becomes a child of the cache) and loads the
    // stored snapshot; an unusable snapshot is logged and dropped, the caches
    // then fill from the database as they are used. Throws StorageException
    // when the wrapped storage fails.
    static StorageCache *create(storage::Storage *storage, QObject *parent);

    explicit StorageCache(QObject *parent);
    ~StorageCache() override;

    // Every cache forgets what it remembers.
    virtual void clearAllCaches() = 0;
    // One debug line with the size of every cache.
    virtual QString toString() const = 0;
    // Writes the snapshot into the database now; exactly one snapshot row
    // exists afterwards, until another table changes.
    virtual void saveSnapshot() = 0;
};

// The same as StorageCache::create.
StorageCache *createStorageCache(storage::Storage *storage, QObject *parent);

} // namespace storage_cache
