#pragma once

#include "attachment_file_storage/AttachmentFileStorage.h"

namespace attachment_file_storage_impl {

class AttachmentFilePool;

class AttachmentFileStorageImpl : public attachment_file_storage::AttachmentFileStorage
{
    Q_OBJECT

public:
    // A child of the server object, with its file pool and the handler that
    // deletes the files of deleted attachments.
    explicit AttachmentFileStorageImpl(attachment_file_storage::AttachmentFileServer *server);

    QString attachmentFilePathName(qint64 attachmentId) override;
    // A pooled open file of the attachment is closed first, here and before
    // the file is replaced, so that no later write lands in a file that is
    // gone from the folder.
    bool deleteAttachmentFile(qint64 attachmentId) override;
    AppendAttachmentChunkError appendAttachmentFileChunk(qint64 attachmentId, qint64 offset,
                                                         const QByteArray &chunk,
                                                         qint64 totalFileSize) override;
    bool readAttachmentFileChunk(qint64 attachmentId, qint64 offset, int size,
                                 QByteArray *out) override;
    bool writeAttachmentFile(qint64 attachmentId, const QByteArray &data) override;
    bool copyAttachmentFile(qint64 attachmentId, const QSharedPointer<QFile> &source) override;
    bool writeAttachmentThumbnail(qint64 attachmentId, const QByteArray &pngData) override;
    bool readAttachmentThumbnail(qint64 attachmentId, QByteArray *out) override;

    QString thumbnailFilePathName(qint64 attachmentId);

private:
    attachment_file_storage::AttachmentFileServer *m_server;
    AttachmentFilePool *m_attachmentFilePool;
};

} // namespace attachment_file_storage_impl
