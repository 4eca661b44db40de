/*
 * Gives each server one attachment file storage and maps an attachment id to its file path. The
 * path comes from the SHA-1 of the id and is split into two folder levels and a file name.
 */
#include "attachment_file_storage/AttachmentFileStorage.h"

#include "attachment_file_storage/AttachmentFileServer.h"
#include "attachment_file_storage_impl/AttachmentFileStorageImpl.h"
#include "attachment_file_storage_impl/ServerChild.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace attachment_file_storage {

AttachmentFileStorage *AttachmentFileStorage::instance(AttachmentFileServer *server)
{
    using attachment_file_storage_impl::AttachmentFileStorageImpl;
    // The storage is found or made as a child of the server under this name; the lambda builds a
    // new one when one is needed.
    return attachment_file_storage_impl::findOrCreateServerChild<AttachmentFileStorageImpl>(
        server, "attachment_file_storage_impl::AttachmentFileStorageImpl::instance",
        [server] { return new AttachmentFileStorageImpl(server); });
}

QByteArray attachmentFileDigest(qint64 attachmentId)
{
    // A fixed byte order makes the digest, and so the path, the same on any host.
    const qint64 littleEndian = qToLittleEndian(attachmentId);
    return QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char *>(&littleEndian), sizeof littleEndian),
        QCryptographicHash::Sha1);
}

QString attachmentFilePathNameFor(qint64 attachmentId, const QString &attachmentsDirPath)
{
    const QString hash = QString::fromLatin1(attachmentFileDigest(attachmentId).toHex());
    // The 2 and 2 hex digits form two folder levels, and the remaining 36 form the file name.
    return attachmentsDirPath + QLatin1Char('/') + hash.left(2) + QLatin1Char('/') + hash.mid(2, 2)
        + QLatin1Char('/') + hash.mid(4);
}

} // namespace attachment_file_storage
