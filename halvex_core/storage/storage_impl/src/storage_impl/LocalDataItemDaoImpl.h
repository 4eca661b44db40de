#pragma once

#include "storage/LocalDataItemDao.h"
#include "storage_impl/DaoImplBase.h"

#include <QList>
#include <QString>

namespace storage_impl {

// LocalDataItemDao over the table LOCAL_DATA_ITEM.
//
// While a storage cache snapshot (an item of type StorageCache) is stored,
// every other table of the file carries the triggers ON_<table>_ROW_INSERT,
// ON_<table>_ROW_DELETE and ON_<table>_ROW_UPDATE, which delete all such items
// on the first changed row, whoever changes it. Inserting a StorageCache item
// creates them for the tables that exist then; deleting the items by the
// StorageCache type drops them. Nothing else touches them, so whether they
// exist is known to the database alone.
class LocalDataItemDaoImpl : public storage::LocalDataItemDao, private DaoImplBase
{
public:
    // Creates the table and its index when missing; throws StorageException.
    explicit LocalDataItemDaoImpl(DaoImplNeeds *daoImplNeeds);

    qint64 nextLocalDataItemId() override;
    // A StorageCache item also creates the triggers that are missing.
    void insertLocalDataItem(const persistent_data_entities::LocalDataItem &item) override;
    // Leaves the triggers as they are, whatever the old or new type.
    void updateLocalDataItem(const persistent_data_entities::LocalDataItem &item) override;
    persistent_data_entities::LocalDataItem
    findLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    persistent_data_entities::LocalDataItemList
    selectLocalDataItemsByDataType(const persistent_data_entities::LocalDataItemDataType &dataType,
                                   int limit) override;
    // Leaves the triggers as they are, also for a StorageCache item.
    void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    // The StorageCache type also drops the triggers, matched rows or not.
    void deleteLocalDataItemsByDataType(
        const persistent_data_entities::LocalDataItemDataType &dataType) override;

private:
    // Every table of the file but this one and SQLite's own, which take no
    // triggers, in the order SQLite lists them.
    QList<QString> loadAvailableTableNames() const;
    void createCacheInvalidationTriggers() const;
    void dropCacheInvalidationTriggers() const;

    static persistent_data_entities::LocalDataItem fromRow(const RowReader &row);
};

} // namespace storage_impl
