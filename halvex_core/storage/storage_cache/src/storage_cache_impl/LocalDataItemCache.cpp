/*
 * Passes every local data item call straight to the wrapped DAO without keeping any state, so
 * clear has nothing to drop and toString reports a fixed text.
 */
#include "storage_cache_impl/LocalDataItemCache.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

LocalDataItemCache::LocalDataItemCache(storage::LocalDataItemDao *dao)
    : m_dao(dao)
{
}

qint64 LocalDataItemCache::nextLocalDataItemId()
{
    // Every method delegates one-to-one. StorageCacheImpl saves and loads its snapshot through
    // this class, so a change of behaviour here changes what those steps see.
    return m_dao->nextLocalDataItemId();
}

void LocalDataItemCache::insertLocalDataItem(const LocalDataItem &item)
{
    m_dao->insertLocalDataItem(item);
}

void LocalDataItemCache::updateLocalDataItem(const LocalDataItem &item)
{
    m_dao->updateLocalDataItem(item);
}

LocalDataItem LocalDataItemCache::findLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    return m_dao->findLocalDataItemByLocalDataItemId(localDataItemId);
}

LocalDataItemList LocalDataItemCache::selectLocalDataItemsByDataType(
    const LocalDataItemDataType &dataType, int limit)
{
    return m_dao->selectLocalDataItemsByDataType(dataType, limit);
}

void LocalDataItemCache::deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    m_dao->deleteLocalDataItemByLocalDataItemId(localDataItemId);
}

void LocalDataItemCache::deleteLocalDataItemsByDataType(const LocalDataItemDataType &dataType)
{
    m_dao->deleteLocalDataItemsByDataType(dataType);
}

QString LocalDataItemCache::toString() const
{
    return QStringLiteral("LocalDataItemCache[Empty]");
}

} // namespace storage_cache_impl
