#pragma once

#include <QHash>
#include <QObject>

namespace attachment_file_storage {
class AttachmentFileServer;
}

namespace attachment_file_storage_impl {

class AttachmentFile;

// The open attachment files, at most one per attachment; it owns them.
class AttachmentFilePool : public QObject
{
    Q_OBJECT

public:
    AttachmentFilePool(attachment_file_storage::AttachmentFileServer *server, QObject *parent);

    // The pooled file of the attachment, made on first use.
    AttachmentFile *attachmentFile(qint64 attachmentId);
    // Closes the attachment's pooled file at once and drops it, before its
    // file on disk is deleted or replaced; nothing for an attachment without.
    void closeAttachmentFile(qint64 attachmentId);

public slots:
    void onDeleteFromAttachmentFilePoolRequested(
        attachment_file_storage_impl::AttachmentFile *attachmentFile);

private:
    attachment_file_storage::AttachmentFileServer *m_server;
    QHash<qint64, AttachmentFile *> m_attachmentFiles;
};

} // namespace attachment_file_storage_impl
