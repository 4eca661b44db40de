/*
 * Declares the snapshot engine over storage. It is created as a child of the engine, and its
 * writes of several rows run through the atomic operations.
 */
#pragma once

#include "engine/UserSessionSnapshotEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

class UserSessionSnapshotEngineImpl : public engine::UserSessionSnapshotEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    UserSessionSnapshotEngineImpl(storage::Storage *storage, engine::Engine *engine);

    QList<persistent_data_entities::UserSessionSnapshot> takeAllUserSessionSnapshots() override;
    void replaceAllUserSessionSnapshots(
        const QList<persistent_data_entities::UserSessionSnapshot> &snapshots) override;
    void
    saveUserSessionSnapshot(const persistent_data_entities::UserSessionSnapshot &snapshot) override;
    void deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId) override;
    void deleteUserSessionSnapshotsByUserId(qint64 userId) override;

signals:
    // Declared as on every sub-engine; snapshots are never announced.
    void engineEvent(const engine::EngineEvent &event);

private:
    // Every snapshot and user lookup goes through this storage's DAOs.
    storage::Storage *m_storage;
    // Taken in the constructor from AtomicOperations::instance for this engine and storage.
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
