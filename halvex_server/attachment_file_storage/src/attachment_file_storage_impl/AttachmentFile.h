#pragma once

#include "messages/attachments/AppendAttachmentChunkError.h"

#include <QFile>
#include <QObject>

class GreenTimer;

namespace attachment_file_storage {
class AttachmentFileServer;
}

namespace attachment_file_storage_impl {

// One attachment file held open between the chunks of an upload or a
// download. Asks its pool to drop it 5 s after its last use, when an upload
// is complete, and when the file cannot be opened. The file opens at the first use, for
// reading and writing when that is an append, read-only when it is a read;
// it stays in that mode while the object lives.
class AttachmentFile : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 idleMillis = 5000;

    AttachmentFile(qint64 attachmentId, attachment_file_storage::AttachmentFileServer *server,
                   QObject *parent);

    qint64 attachmentId() const { return m_attachmentId; }

    // The chunk that makes the file totalFileSize long marks the attachment
    // as being verified and starts its checksum check. When the storage
    // refuses that mark, the chunk is taken back and StorageException
    // passes on to the caller.
    AppendAttachmentChunkError appendChunk(qint64 offset, const QByteArray &chunk,
                                           qint64 totalFileSize);
    bool readChunk(qint64 offset, int size, QByteArray *out);
    void close() { m_file.close(); }

signals:
    void deleteFromAttachmentFilePoolRequested(
        attachment_file_storage_impl::AttachmentFile *attachmentFile);

private:
    bool open(QIODevice::OpenMode mode);
    AppendAttachmentChunkError writeChunk(qint64 offset, const QByteArray &chunk);
    void onUploadComplete(qint64 lastChunkOffset);

    qint64 m_attachmentId;
    attachment_file_storage::AttachmentFileServer *m_server;
    QFile m_file;
    GreenTimer *m_idleTimer;
};

} // namespace attachment_file_storage_impl
