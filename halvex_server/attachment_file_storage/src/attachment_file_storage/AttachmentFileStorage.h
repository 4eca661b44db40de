#pragma once

#include "messages/attachments/AppendAttachmentChunkError.h"

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class QFile;

namespace attachment_file_storage {

class AttachmentFileServer;

// The contents of attachments on disk: one file per attachment under the
// server's attachments folder, named after the SHA-1 of the attachment id
// (see attachmentFilePathNameFor), and an optional PNG thumbnail beside it.
// Uploads arrive as chunks appended in order; the chunk that completes the
// file starts its checksum check. The files of deleted attachments are
// deleted as the engine announces it.
//
// Every operation reports failure by its result; nothing throws. Main thread only.
class AttachmentFileStorage : public QObject
{
public:
    using QObject::QObject;

    // The server's storage, created as its child on first use.
    static AttachmentFileStorage *instance(AttachmentFileServer *server);

    // Whether or not the file exists.
    virtual QString attachmentFilePathName(qint64 attachmentId) = 0;
    // True when no file is left; the thumbnail stays.
    virtual bool deleteAttachmentFile(qint64 attachmentId) = 0;
    // The chunk must start at the file's current size and may not take the
    // file beyond totalFileSize; a chunk that reaches it completes the upload.
    virtual AppendAttachmentChunkError appendAttachmentFileChunk(qint64 attachmentId, qint64 offset,
                                                                 const QByteArray &chunk,
                                                                 qint64 totalFileSize)
        = 0;
    // Up to size bytes from offset, fewer at the end of the file; *out is left
    // alone on failure. Negative offsets and sizes are refused, sizes beyond
    // maxReadChunkSize are cut to it.
    virtual bool readAttachmentFileChunk(qint64 attachmentId, qint64 offset, int size,
                                         QByteArray *out)
        = 0;
    // Replaces the file.
    virtual bool writeAttachmentFile(qint64 attachmentId, const QByteArray &data) = 0;
    // Fails for a missing or empty source and when the file exists already.
    virtual bool copyAttachmentFile(qint64 attachmentId, const QSharedPointer<QFile> &source) = 0;
    virtual bool writeAttachmentThumbnail(qint64 attachmentId, const QByteArray &pngData) = 0;
    virtual bool readAttachmentThumbnail(qint64 attachmentId, QByteArray *out) = 0;

    // The most one read hands out, whatever a peer asks for.
    static constexpr int maxReadChunkSize = 4 * 1024 * 1024;
};

// The folder, "/", then the 40 lower-case hex digits of the SHA-1 of the id's
// 8 little-endian bytes split as 2, 2 and 36: id 1 gives
// <folder>/3d/a8/9ee273be13437e7ecf760f3fbd4dc0e8d1fe.
QString attachmentFilePathNameFor(qint64 attachmentId, const QString &attachmentsDirPath);
// The 20 bytes of that SHA-1.
QByteArray attachmentFileDigest(qint64 attachmentId);

} // namespace attachment_file_storage
