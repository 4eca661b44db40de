#include "attachment_file_storage_impl/AttachmentFilePool.h"

#include "attachment_file_storage_impl/AttachmentFile.h"

#include <QDebug>

namespace attachment_file_storage_impl {

AttachmentFilePool::AttachmentFilePool(attachment_file_storage::AttachmentFileServer *server,
                                       QObject *parent)
    : QObject(parent)
    , m_server(server)
{
}

// The files are children of the pool, so that they close with it.
AttachmentFile *AttachmentFilePool::attachmentFile(qint64 attachmentId)
{
    AttachmentFile *&attachmentFile = m_attachmentFiles[attachmentId];
    if (!attachmentFile) {
        attachmentFile = new AttachmentFile(attachmentId, m_server, this);
        connect(attachmentFile, &AttachmentFile::deleteFromAttachmentFilePoolRequested, this,
                &AttachmentFilePool::onDeleteFromAttachmentFilePoolRequested);
    }
    return attachmentFile;
}

void AttachmentFilePool::closeAttachmentFile(qint64 attachmentId)
{
    AttachmentFile *attachmentFile = m_attachmentFiles.value(attachmentId);
    if (!attachmentFile)
        return;
    attachmentFile->close();
    onDeleteFromAttachmentFilePoolRequested(attachmentFile);
}

void AttachmentFilePool::onDeleteFromAttachmentFilePoolRequested(AttachmentFile *attachmentFile)
{
    // The file may have been replaced in the pool already (closed, then
    // made anew): only the pooled one is dropped.
    const auto pooled = m_attachmentFiles.constFind(attachmentFile->attachmentId());
    if (pooled != m_attachmentFiles.cend() && pooled.value() == attachmentFile) {
        m_attachmentFiles.erase(pooled);
        attachmentFile->deleteLater();
    }
    qDebug() << "AttachmentFile-s count:" << m_attachmentFiles.size();
}

} // namespace attachment_file_storage_impl

#include "moc_AttachmentFilePool.cpp"
