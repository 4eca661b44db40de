/*
 * Keeps attachment files on disk. Each file's path comes from its id under the server's
 * attachments folder, and its thumbnail sits beside it with "_thumb.png" added. Chunked uploads
 * and reads go through the pool, which holds at most one open file per attachment. Whole-file
 * writes, copies and deletes close that pooled file first. Folders are made on demand and removed
 * again when a delete empties them. The engine event handler, made here as a child, deletes the
 * files of deleted attachments.
 */
#include "attachment_file_storage_impl/AttachmentFileStorageImpl.h"

#include "attachment_file_storage/AttachmentDiskSpace.h"
#include "attachment_file_storage/AttachmentFileServer.h"
#include "attachment_file_storage_impl/AttachmentFile.h"
#include "attachment_file_storage_impl/AttachmentFilePool.h"
#include "attachment_file_storage_impl/EngineEventHandler.h"

#include "misc/FileUtil.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using attachment_file_storage::AttachmentDiskSpace;
using attachment_file_storage::AttachmentFileServer;

namespace attachment_file_storage_impl {

namespace {

// A relative folder would depend on the working directory: refused.
bool ensureDirExists(const QString &dirPath)
{
    if (QDir::isRelativePath(dirPath))
        return false;
    QDir dir(dirPath);
    // mkpath(".") creates every missing level of the path, and a folder that already exists counts
    // as success.
    return dir.exists() || dir.mkpath(QStringLiteral("."));
}

QString folderOf(const QString &filePath)
{
    // Everything before the last '/': "/a/b/c" gives "/a/b". A path with no '/' gives lastIndexOf
    // -1, and left(-1) returns the whole string.
    return filePath.left(filePath.lastIndexOf(QLatin1Char('/')));
}

// Also removes the two hash folders and the attachments folder while they
// are left empty.
bool deleteFileAndEmptyParentDirs(const QString &filePath)
{
    // A file that is already gone counts as deleted, so deleting the same id twice succeeds.
    if (!QFileInfo::exists(filePath))
        return true;
    if (!QFile::remove(filePath))
        return false;
    QDir dir = QFileInfo(filePath).absoluteDir();
    for (int level = 0; level < 3; ++level) {
        // Hidden and system entries count as content, so a folder holding only those stays. The
        // first level that is not empty ends the climb.
        if (!dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            break;
        const QString name = dir.dirName();
        // cdUp moves to the parent, and rmdir then removes the folder just left by its name.
        if (!dir.cdUp() || !dir.rmdir(name))
            break;
    }
    // Only removing the file decides the result; a folder that could not be removed does not make
    // it fail.
    return true;
}

bool writeFile(const QString &filePath, const QByteArray &data)
{
    return ensureDirExists(folderOf(filePath)) && FileUtil::writeAll(filePath, data);
}

} // namespace

AttachmentFileStorageImpl::AttachmentFileStorageImpl(AttachmentFileServer *server)
    : AttachmentFileStorage(server->serverObject())
    , m_server(server)
    , m_attachmentFilePool(new AttachmentFilePool(server, this))
{
    new EngineEventHandler(this, server);
}

QString AttachmentFileStorageImpl::attachmentFilePathName(qint64 attachmentId)
{
    return attachment_file_storage::attachmentFilePathNameFor(attachmentId,
                                                              m_server->attachmentsDirPath());
}

QString AttachmentFileStorageImpl::thumbnailFilePathName(qint64 attachmentId)
{
    return attachmentFilePathName(attachmentId) + QStringLiteral("_thumb.png");
}

bool AttachmentFileStorageImpl::deleteAttachmentFile(qint64 attachmentId)
{
    m_attachmentFilePool->closeAttachmentFile(attachmentId);
    return deleteFileAndEmptyParentDirs(attachmentFilePathName(attachmentId));
}

AppendAttachmentChunkError
AttachmentFileStorageImpl::appendAttachmentFileChunk(qint64 attachmentId, qint64 offset,
                                                     const QByteArray &chunk, qint64 totalFileSize)
{
    // The folder is made before the space check, so the first chunk of a new attachment has
    // somewhere to go.
    if (!ensureDirExists(folderOf(attachmentFilePathName(attachmentId))))
        return AppendAttachmentChunkError::FileWriteError;
    // Refused before a byte is written: the file stays as it was, and the
    // client can go on from its size once there is room.
    if (!AttachmentDiskSpace::hasRoomFor(m_server->attachmentsDirPath(), chunk.size())) {
        qWarning() << "No room on the attachments' volume for a chunk of" << chunk.size()
                   << "bytes of attachment" << attachmentId;
        return AppendAttachmentChunkError::FileWriteError;
    }
    // The pool makes the file or reuses it; appendChunk checks the offset and total size against
    // the file.
    return m_attachmentFilePool->attachmentFile(attachmentId)
        ->appendChunk(offset, chunk, totalFileSize);
}

bool AttachmentFileStorageImpl::readAttachmentFileChunk(qint64 attachmentId, qint64 offset,
                                                        int size, QByteArray *out)
{
    // Negative values are refused before the pool is touched, so they never create a pooled file.
    if (offset < 0 || size < 0)
        return false;
    return m_attachmentFilePool->attachmentFile(attachmentId)
        ->readChunk(offset, std::min(size, maxReadChunkSize), out);
}

bool AttachmentFileStorageImpl::writeAttachmentFile(qint64 attachmentId, const QByteArray &data)
{
    m_attachmentFilePool->closeAttachmentFile(attachmentId);
    return writeFile(attachmentFilePathName(attachmentId), data);
}

bool AttachmentFileStorageImpl::copyAttachmentFile(qint64 attachmentId,
                                                   const QSharedPointer<QFile> &source)
{
    // A missing or empty source is refused, so this path never stores an empty file.
    if (source.isNull() || source->size() <= 0)
        return false;
    const QString target = attachmentFilePathName(attachmentId);
    if (!ensureDirExists(folderOf(target)))
        return false;
    // A hard link also fails when the target already exists, and QFile::copy then refuses as well,
    // so an existing target gives false.
    m_attachmentFilePool->closeAttachmentFile(attachmentId);
    // One upload shared into many rooms is linked, not copied: the copies
    // ran on the main thread, a full file each. Across volumes it is copied.
    if (::link(QFile::encodeName(source->fileName()).constData(),
               QFile::encodeName(target).constData())
        == 0)
        return true;
    // Reached on any failed link, for example across volumes.
    return source->copy(target);
}

bool AttachmentFileStorageImpl::writeAttachmentThumbnail(qint64 attachmentId,
                                                         const QByteArray &pngData)
{
    // The pool holds only main files, so there is no pooled thumbnail to close before writing.
    return writeFile(thumbnailFilePathName(attachmentId), pngData);
}

bool AttachmentFileStorageImpl::readAttachmentThumbnail(qint64 attachmentId, QByteArray *out)
{
    const QString path = thumbnailFilePathName(attachmentId);
    // A missing thumbnail gives false without any read.
    return QFileInfo(path).isFile() && FileUtil::readAll(path, out);
}

} // namespace attachment_file_storage_impl

#include "moc_AttachmentFileStorageImpl.cpp"
