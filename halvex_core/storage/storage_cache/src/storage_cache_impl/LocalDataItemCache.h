#pragma once

#include "storage/LocalDataItemDao.h"

namespace storage_cache_impl {

// Local data items are read once at start (the snapshot among them), so
// nothing is kept: every call goes to the wrapped DAO.
class LocalDataItemCache : public storage::LocalDataItemDao
{
public:
    // The DAO is not owned.
    explicit LocalDataItemCache(storage::LocalDataItemDao *dao);

    qint64 nextLocalDataItemId() override;
    void insertLocalDataItem(const persistent_data_entities::LocalDataItem &item) override;
    void updateLocalDataItem(const persistent_data_entities::LocalDataItem &item) override;
    persistent_data_entities::LocalDataItem
    findLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    persistent_data_entities::LocalDataItemList
    selectLocalDataItemsByDataType(const persistent_data_entities::LocalDataItemDataType &dataType,
                                   int limit) override;
    void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    void deleteLocalDataItemsByDataType(
        const persistent_data_entities::LocalDataItemDataType &dataType) override;

    void clear() {}
    // Always "LocalDataItemCache[Empty]".
    QString toString() const;

private:
    storage::LocalDataItemDao *m_dao;
};

} // namespace storage_cache_impl
