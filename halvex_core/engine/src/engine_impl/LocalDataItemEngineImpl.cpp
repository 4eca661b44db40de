/*
 * Stores local data items, each with a fresh id from the DAO, a data type and a payload. Every
 * insert and delete is announced as an engine event through AtomicOperations. Read timestamps for
 * many text messages are split into batches, one item per batch, all inside one run call.
 */
#include "engine_impl/LocalDataItemEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/Engine.h"
#include "engine/LocalDataItemCreatedEngineEvent.h"
#include "engine/LocalDataItemDeletedEngineEvent.h"

#include "storage/LocalDataItemDao.h"
#include "storage/Storage.h"

using namespace persistent_data_entities;

namespace engine_impl {

namespace {

// Keeps each item small enough to read and write in one step.
constexpr qsizetype textMessageIdsPerItem = 100;

} // namespace

LocalDataItemEngineImpl::LocalDataItemEngineImpl(storage::Storage *storage, engine::Engine *engine)
    : LocalDataItemEngine(engine)
    , m_storage(storage)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

void LocalDataItemEngineImpl::saveTextMessagesReadTimestamps(const QList<qint64> &textMessageIds,
                                                             qint64 readTimestamp)
{
    storage::LocalDataItemDao *dao = m_storage->localDataItemDao();
    m_atomicOperations->run([&] {
        // Example: 250 ids give three items, for positions 0 to 99, 100 to 199 and 200 to 249.
        // Each item maps every id in its slice to the same readTimestamp. An empty list makes no
        // item and no event.
        for (qsizetype first = 0; first < textMessageIds.size(); first += textMessageIdsPerItem) {
            QMap<qint64, qint64> readTimestamps;
            for (qint64 textMessageId : textMessageIds.mid(first, textMessageIdsPerItem))
                readTimestamps.insert(textMessageId, readTimestamp);
            // Starts with an empty QByteArray; the timestamp map is set on the item before it is
            // inserted and announced.
            LocalDataItem item(dao->nextLocalDataItemId(),
                               LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray());
            item.setTextMessagesReadTimestamps(readTimestamps);
            dao->insertLocalDataItem(item);
            m_atomicOperations->announce(this, engine::LocalDataItemCreatedEngineEvent(item));
        }
    });
}

LocalDataItem LocalDataItemEngineImpl::createLocalDataItem(const LocalDataItemDataType &dataType,
                                                          const QByteArray &data)
{
    storage::LocalDataItemDao *dao = m_storage->localDataItemDao();
    LocalDataItem item;
    // Taking the id and inserting the item happen in the same run call. The item filled here is
    // then returned by value.
    m_atomicOperations->run([&] {
        item = LocalDataItem(dao->nextLocalDataItemId(), dataType, data);
        dao->insertLocalDataItem(item);
        m_atomicOperations->announce(this, engine::LocalDataItemCreatedEngineEvent(item));
    });
    return item;
}

LocalDataItemList
LocalDataItemEngineImpl::selectLocalDataItemsByDataType(const LocalDataItemDataType &dataType,
                                                        int limit)
{
    return m_storage->localDataItemDao()->selectLocalDataItemsByDataType(dataType, limit);
}

void LocalDataItemEngineImpl::deleteLocalDataItem(qint64 localDataItemId)
{
    storage::LocalDataItemDao *dao = m_storage->localDataItemDao();
    const LocalDataItem item = dao->findLocalDataItemByLocalDataItemId(localDataItemId);
    // An unknown id is ignored silently and announces no event.
    if (item.isNull())
        return;
    dao->deleteLocalDataItemByLocalDataItemId(localDataItemId);
    m_atomicOperations->announce(this, engine::LocalDataItemDeletedEngineEvent(item));
}

} // namespace engine_impl

#include "moc_LocalDataItemEngineImpl.cpp"
