/*
 * Declares the upload-task engine: the engine interface's operations on attachment upload tasks,
 * keyed by attachment id, plus the signal that announces each change as an engine event.
 */
#pragma once

#include "engine/AttachmentUploadTaskEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

class AttachmentUploadTaskEngineImpl : public engine::AttachmentUploadTaskEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    AttachmentUploadTaskEngineImpl(storage::Storage *storage, engine::Engine *engine);

    void
    createAttachmentUploadTask(const persistent_data_entities::AttachmentUploadTask &task) override;
    void
    updateAttachmentUploadTask(const persistent_data_entities::AttachmentUploadTask &task) override;
    void deleteAttachmentUploadTask(qint64 attachmentId) override;
    void deleteAttachmentUploadTasksByAttachmentIds(const QList<qint64> &attachmentIds) override;
    persistent_data_entities::AttachmentUploadTask
    findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    QList<persistent_data_entities::AttachmentUploadTask> allAttachmentUploadTasks() override;

signals:
    // EngineImpl connects this signal to its own relay when it creates the sub-engine.
    void engineEvent(const engine::EngineEvent &event);

private:
    // Hands the shared rules a way to announce on this engine's signal.
    auto announcer()
    {
        // A generic lambda, so the rules can pass a Created, Updated or Deleted event as its own
        // class, and announce<Event> is instantiated for each one.
        return [this](const auto &event) {
            announce(event);
        };
    }
    template<typename Event> void announce(const Event &event);

    storage::Storage *m_storage;
    engine::Engine *m_engine;
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
