#pragma once

#include "enumerations/LocalDataItemDataType.h"
#include "local_data/LocalDataItem.h"

namespace storage {

// The LOCAL_DATA_ITEM table: typed blobs of the server's own machinery. While
// an item of type StorageCache is stored, any change to another table deletes
// every such item, so a cache snapshot never outlives the data it describes.
class LocalDataItemDao
{
public:
    virtual ~LocalDataItemDao() = default;

    // 1 for the first item; never reused, also across restarts.
    virtual qint64 nextLocalDataItemId() = 0;
    virtual void insertLocalDataItem(const persistent_data_entities::LocalDataItem &item) = 0;
    virtual void updateLocalDataItem(const persistent_data_entities::LocalDataItem &item) = 0;
    // The null item when there is none.
    virtual persistent_data_entities::LocalDataItem
    findLocalDataItemByLocalDataItemId(qint64 localDataItemId)
        = 0;
    // Ascending id; a limit of -1 means no limit.
    virtual persistent_data_entities::LocalDataItemList
    selectLocalDataItemsByDataType(const persistent_data_entities::LocalDataItemDataType &dataType,
                                   int limit)
        = 0;
    virtual void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) = 0;
    virtual void
    deleteLocalDataItemsByDataType(const persistent_data_entities::LocalDataItemDataType &dataType)
        = 0;
};

} // namespace storage
