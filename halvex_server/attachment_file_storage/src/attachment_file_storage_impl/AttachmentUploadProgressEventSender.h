#pragma once

#include <QHash>
#include <QObject>

namespace persistent_data_entities {
class Attachment;
}

namespace attachment_file_storage {
class AttachmentFileServer;
}

namespace attachment_file_storage_impl {

// Tells the members of an attachment's room how far its upload has come: at
// most one event per attachment in any 500 ms, and always the last chunk's.
class AttachmentUploadProgressEventSender : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 throttleMillis = 500;

    // The server's sender, created as its child on first use.
    static AttachmentUploadProgressEventSender *
    instance(attachment_file_storage::AttachmentFileServer *server);

    // After every chunk written.
    void onAttachmentChunkAppended(qint64 attachmentId, qint64 numberOfUploadedBytes);

private:
    explicit AttachmentUploadProgressEventSender(
        attachment_file_storage::AttachmentFileServer *server);

    void sendAttachmentUploadProgressEvent(const persistent_data_entities::Attachment &attachment,
                                           qint64 numberOfBytesDone);
    void forgetEventsBefore(qint64 utcMillis);

    attachment_file_storage::AttachmentFileServer *m_server;
    // When the last event of each attachment went out, UTC milliseconds.
    QHash<qint64, qint64> m_lastEventUtcMillisByAttachmentId;
};

} // namespace attachment_file_storage_impl
