#pragma once

#include <QObject>

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace attachment_file_storage {
class AttachmentFileStorage;
}

namespace attachment_file_storage_impl {

// Deletes the files of the attachments that the engine announces as deleted:
// one by one, with a room, with a room's history or with a user.
class EngineEventHandler : public QObject
{
    Q_OBJECT

public:
    // A child of the storage.
    EngineEventHandler(attachment_file_storage::AttachmentFileStorage *storage,
                       engine::Engine *engine);

private slots:
    void onEngineEvent(const engine::EngineEvent &event);

private:
    void deleteAttachmentFiles(const QList<qint64> &attachmentIds);

    attachment_file_storage::AttachmentFileStorage *m_storage;
};

} // namespace attachment_file_storage_impl
