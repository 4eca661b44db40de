/*
 * Declares the download task engine implementation: the overrides of AttachmentDownloadTaskEngine,
 * the engineEvent signal that AtomicOperations emits on, and the stale-task sweep with its
 * interval.
 */
#pragma once

#include "engine/AttachmentDownloadTaskEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

class AttachmentDownloadTaskEngineImpl : public engine::AttachmentDownloadTaskEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    AttachmentDownloadTaskEngineImpl(storage::Storage *storage, engine::Engine *engine);

    void createAttachmentDownloadTask(
        const persistent_data_entities::AttachmentDownloadTask &task) override;
    void updateAttachmentDownloadTask(
        const persistent_data_entities::AttachmentDownloadTask &task) override;
    void deleteAttachmentDownloadTask(qint64 attachmentId) override;
    void deleteAttachmentDownloadTasksByAttachmentIds(const QList<qint64> &attachmentIds) override;
    persistent_data_entities::AttachmentDownloadTask
    findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    QList<persistent_data_entities::AttachmentDownloadTask> allAttachmentDownloadTasks() override;
    void deleteStaleAttachmentDownloadTasks() override;

    // 3600000 ms is one hour, the interval the constructor starts the sweep timer with.
    static constexpr qint64 staleTaskSweepIntervalMillis = 3600000;

signals:
    // Emitted by AtomicOperations::announce, either directly or from its queue of held events.
    void engineEvent(const engine::EngineEvent &event);

private:
    bool isStale(const persistent_data_entities::AttachmentDownloadTask &task);

    // Hands the shared rules a way to announce on this engine's signal.
    auto announcer()
    {
        // A generic lambda, so the rules can pass any of the created, updated or deleted events.
        return [this](const auto &event) {
            announce(event);
        };
    }
    template<typename Event> void announce(const Event &event);

    storage::Storage *m_storage;
    // The parent engine, used to reach the attachment engine during the sweep.
    engine::Engine *m_engine;
    // Shared with the other sub-engines and owned by the engine as its child.
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
