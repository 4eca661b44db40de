/*
 * Checks a completed upload against the checksum its client declared. start() hashes the stored
 * file with SHA-1 through a hasher owned by this object. Progress from the hasher goes to the
 * attachment's room as upload progress events. When the hasher finishes, the attachment is marked
 * ready or mismatched. The object hangs under the server's attachment file storage and deletes
 * itself once hashing ends, which frees the hasher too.
 */
#include "attachment_file_storage_impl/AttachmentChecksumCalculator.h"

#include "attachment_file_storage/AttachmentFileServer.h"
#include "attachment_file_storage/AttachmentFileStorage.h"

#include "messages/attachments/AttachmentUploadProgressEvent.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "storage/StorageFailureGuard.h"

#include "file_hash_calculator/FileHashCalculator.h"

#include <QCryptographicHash>
#include <QDebug>

using attachment_file_storage::AttachmentFileServer;
using attachment_file_storage::AttachmentFileStorage;
using namespace persistent_data_entities;

namespace attachment_file_storage_impl {

AttachmentChecksumCalculator::AttachmentChecksumCalculator(qint64 attachmentId,
                                                           AttachmentFileServer *server)
    : QObject(AttachmentFileStorage::instance(server))
    , m_attachmentId(attachmentId)
    , m_server(server)
{
}

void AttachmentChecksumCalculator::start()
{
    const QString path
        = AttachmentFileStorage::instance(m_server)->attachmentFilePathName(m_attachmentId);
    // Both signals are connected before start(), so the first progress signal already has a
    // receiver.
    auto *calculator = new FileHashCalculator(QCryptographicHash::Sha1, path, 0, -1, this);
    connect(calculator, &FileHashCalculator::progress, this,
            &AttachmentChecksumCalculator::onFileHashCalculatorProgress);
    connect(calculator, &FileHashCalculator::finished, this,
            &AttachmentChecksumCalculator::onFileHashCalculatorFinished);
    calculator->start();
}

void AttachmentChecksumCalculator::onFileHashCalculatorProgress(qint64 bytesDone, qint64)
{
    // The attachment is looked up again on every progress signal, so one deleted during the check
    // only logs and sends nothing.
    const Attachment attachment
        = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << m_attachmentId;
        return;
    }
    m_server->sendToRoomMembers(
        attachment.roomId(),
        client_server_protocol::AttachmentUploadProgressEvent(m_attachmentId, bytesDone));
}

void AttachmentChecksumCalculator::onFileHashCalculatorFinished()
{
    // sender() is set only while a signal is being delivered; a direct call finds it null and the
    // slot just logs.
    auto *calculator = qobject_cast<FileHashCalculator *>(sender());
    if (!calculator) {
        qCritical() << "FileHashCalculator expected";
        return;
    }
    // Nothing refers to the check once it has ended.
    deleteLater();
    engine::AttachmentEngine *attachmentEngine = m_server->engine()->attachmentEngine();
    const Attachment attachment = attachmentEngine->findAttachmentByAttachmentId(m_attachmentId);
    // The deletion is already scheduled, so this early return and the ones after it still end the
    // check, without changing the attachment's state.
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << m_attachmentId;
        return;
    }
    // A failed hash leaves the attachment in its in-progress state; only the error's name is
    // logged.
    if (calculator->error() != FileHashCalculatorError::NoError) {
        qCritical().noquote() << calculator->error().name();
        return;
    }
    // Only a result exactly equal to the declared checksum makes the attachment ready; any other
    // result is a mismatch.
    const AttachmentState state = calculator->result() == attachment.fileChecksum()
        ? AttachmentState::ReadyForDownloadFromServerToClient
        : AttachmentState::ChecksumVerificationOnServerSideMismatch;
    // The check's end comes from its worker thread, outside any request.
    storage::runUnlessStorageFails("storing an attachment's checksum verdict", [&] {
        attachmentEngine->setAttachmentState(m_attachmentId, state);
    });
    // A mismatch is also logged with the attachment's file name and its path on disk.
    if (state == AttachmentState::ChecksumVerificationOnServerSideMismatch)
        qCritical().noquote() << state.name() << ":" << attachment.fileName() << ":"
                              << AttachmentFileStorage::instance(m_server)->attachmentFilePathName(
                                     m_attachmentId);
}

} // namespace attachment_file_storage_impl

#include "moc_AttachmentChecksumCalculator.cpp"
