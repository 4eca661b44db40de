/*
 * Declares the local data item engine: batched saving of read timestamps, creation, selection by
 * data type up to a limit, and deletion, with changes announced on engineEvent.
 */
#pragma once

#include "engine/LocalDataItemEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

class LocalDataItemEngineImpl : public engine::LocalDataItemEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    LocalDataItemEngineImpl(storage::Storage *storage, engine::Engine *engine);

    void saveTextMessagesReadTimestamps(const QList<qint64> &textMessageIds,
                                        qint64 readTimestamp) override;
    persistent_data_entities::LocalDataItem
    createLocalDataItem(const persistent_data_entities::LocalDataItemDataType &dataType,
                        const QByteArray &data) override;
    persistent_data_entities::LocalDataItemList
    selectLocalDataItemsByDataType(const persistent_data_entities::LocalDataItemDataType &dataType,
                                   int limit) override;
    void deleteLocalDataItem(qint64 localDataItemId) override;

signals:
    void engineEvent(const engine::EngineEvent &event);

private:
    storage::Storage *m_storage;
    // Obtained from AtomicOperations::instance for the parent engine and this storage; unlike the
    // room engine, no engine pointer is kept.
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
