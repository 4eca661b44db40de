#pragma once

#include <QList>
#include <QObject>

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace attachment_file_storage {
class AttachmentFileServer;
class AttachmentFileStorage;
} // namespace attachment_file_storage

namespace attachment_file_storage_impl {

// Keeps the attachment files in step with the rows the engine announces.
// The files of deleted attachments (one by one, with a room, with a room's
// history or with a user) are deleted once the deletion is committed: a
// deletion that is rolled back keeps its row, and so its file. A new
// attachment's path is cleared of what an earlier upload, cut short before
// its row was committed, left there (AttachmentLeftovers).
class EngineEventHandler : public QObject
{
    Q_OBJECT

public:
    // A child of the storage.
    EngineEventHandler(attachment_file_storage::AttachmentFileStorage *storage,
                       attachment_file_storage::AttachmentFileServer *server);

private slots:
    void onEngineEvent(const engine::EngineEvent &event);

private:
    void deleteAttachmentFilesOnceCommitted(const QList<qint64> &attachmentIds);
    void deleteCommittedDeletions();

    attachment_file_storage::AttachmentFileStorage *m_storage;
    attachment_file_storage::AttachmentFileServer *m_server;
    // Deleted in the turn's transaction, not yet committed.
    QList<qint64> m_deletedAttachmentIds;
};

} // namespace attachment_file_storage_impl
