#pragma once

#include "enumerations/LocalDataItemDataType.h"
#include "local_data/LocalDataItem.h"

#include <QList>
#include <QObject>

namespace engine {

// Typed blobs of the local installation: the read times of messages, stored
// in items of at most 100 message ids, and the blobs of the server's own
// machinery. Emits LocalDataItemCreated and Deleted.
class LocalDataItemEngine : public QObject
{
public:
    explicit LocalDataItemEngine(QObject *parent)
        : QObject(parent)
    {
    }

    // One item, and one event, per 100 ids; nothing for an empty list.
    virtual void saveTextMessagesReadTimestamps(const QList<qint64> &textMessageIds,
                                                qint64 readTimestamp)
        = 0;
    // A new item of the type holding data whose layout is its writer's own;
    // the item as stored, with its new id.
    virtual persistent_data_entities::LocalDataItem
    createLocalDataItem(const persistent_data_entities::LocalDataItemDataType &dataType,
                        const QByteArray &data)
        = 0;
    // Ascending id, at most limit items; all for -1.
    virtual persistent_data_entities::LocalDataItemList
    selectLocalDataItemsByDataType(const persistent_data_entities::LocalDataItemDataType &dataType,
                                   int limit)
        = 0;
    // A missing item is ignored.
    virtual void deleteLocalDataItem(qint64 localDataItemId) = 0;
};

} // namespace engine
