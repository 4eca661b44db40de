#include "attachment_file_storage_impl/AttachmentFile.h"

#include "attachment_file_storage/AttachmentFileServer.h"
#include "attachment_file_storage/AttachmentFileStorage.h"
#include "attachment_file_storage_impl/AttachmentChecksumCalculator.h"
#include "attachment_file_storage_impl/AttachmentUploadProgressEventSender.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "storage/StorageException.h"

#include "prime/GreenTimer.h"

using attachment_file_storage::AttachmentFileServer;
using persistent_data_entities::AttachmentState;

namespace attachment_file_storage_impl {

AttachmentFile::AttachmentFile(qint64 attachmentId, AttachmentFileServer *server, QObject *parent)
    : QObject(parent)
    , m_attachmentId(attachmentId)
    , m_server(server)
    , m_file(attachment_file_storage::attachmentFilePathNameFor(attachmentId,
                                                                server->attachmentsDirPath()))
    , m_idleTimer(new GreenTimer(this))
{
    connect(m_idleTimer, &GreenTimer::timeout, this,
            [this] { emit deleteFromAttachmentFilePoolRequested(this); });
    m_idleTimer->setSingleShot(true);
    m_idleTimer->startWithInterval(idleMillis);
}

AppendAttachmentChunkError AttachmentFile::appendChunk(qint64 offset, const QByteArray &chunk,
                                                       qint64 totalFileSize)
{
    m_idleTimer->start();
    if (!open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return AppendAttachmentChunkError::FileWriteError;
    if (offset != m_file.size())
        return AppendAttachmentChunkError::WrongChunkOffsetError;
    if (m_file.size() + chunk.size() > totalFileSize)
        return AppendAttachmentChunkError::ChunkDataTooLongError;
    const AppendAttachmentChunkError written = writeChunk(offset, chunk);
    if (written != AppendAttachmentChunkError::Ok)
        return written;
    const qint64 size = m_file.size();
    AttachmentUploadProgressEventSender::instance(m_server)->onAttachmentChunkAppended(
        m_attachmentId, size);
    if (size == totalFileSize)
        onUploadComplete(offset);
    return AppendAttachmentChunkError::Ok;
}

AppendAttachmentChunkError AttachmentFile::writeChunk(qint64 offset, const QByteArray &chunk)
{
    if (!m_file.seek(offset) || m_file.pos() != offset)
        return AppendAttachmentChunkError::FileWriteError;
    if (m_file.write(chunk) < chunk.size() || !m_file.flush()) {
        // A chunk written in part (the disk filled up) is taken back, so
        // that the upload goes on from where it was.
        m_file.resize(offset);
        return AppendAttachmentChunkError::FileWriteError;
    }
    return AppendAttachmentChunkError::Ok;
}

// Runs inside the request of the last chunk, whose requester hears of a
// refused write.
void AttachmentFile::onUploadComplete(qint64 lastChunkOffset)
{
    m_file.close();
    try {
        m_server->engine()->attachmentEngine()->setAttachmentState(
            m_attachmentId, AttachmentState::ChecksumVerificationOnServerSideInProgress);
    } catch (const storage::StorageException &) {
        // The attachment still takes chunks: without its last one the file
        // stays resumable, and sending that chunk again completes the upload.
        QFile::resize(m_file.fileName(), lastChunkOffset);
        throw;
    }
    (new AttachmentChecksumCalculator(m_attachmentId, m_server))->start();
    emit deleteFromAttachmentFilePoolRequested(this);
}

// A file that cannot be opened (mostly: an id without a file) leaves the
// pool at once, so that requests for many such ids pool nothing.
bool AttachmentFile::open(QIODevice::OpenMode mode)
{
    if (m_file.isOpen() || m_file.open(mode))
        return true;
    emit deleteFromAttachmentFilePoolRequested(this);
    return false;
}

bool AttachmentFile::readChunk(qint64 offset, int size, QByteArray *out)
{
    m_idleTimer->start();
    if (!open(QIODevice::ReadOnly))
        return false;
    if (!m_file.seek(offset) || m_file.pos() != offset)
        return false;
    const QByteArray bytes = m_file.read(size);
    if (m_file.error() != QFileDevice::NoError)
        return false;
    *out = bytes;
    return true;
}

} // namespace attachment_file_storage_impl

#include "moc_AttachmentFile.cpp"
