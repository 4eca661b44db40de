/*
 * Declares the upload task DAO, which implements storage::AttachmentUploadTaskDao on the private
 * transfer task base, the same way the download DAO does.
 */
#pragma once

#include "storage/AttachmentUploadTaskDao.h"
#include "storage_impl/AttachmentTransferTaskDaoImplBase.h"

namespace storage_impl {

// AttachmentUploadTaskDao over the table ATTACHMENT_UPLOAD_TASK.
class AttachmentUploadTaskDaoImpl
    : public storage::AttachmentUploadTaskDao,
      private AttachmentTransferTaskDaoImplBase<persistent_data_entities::AttachmentUploadTask>
{
public:
    // Creates the table when missing; throws StorageException.
    explicit AttachmentUploadTaskDaoImpl(DaoImplNeeds *daoImplNeeds);

    // The attachment id, file path and state number are all the row holds.
    void
    insertAttachmentUploadTask(const persistent_data_entities::AttachmentUploadTask &task) override;
    void
    updateAttachmentUploadTask(const persistent_data_entities::AttachmentUploadTask &task) override;
    void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    // Returns the task's null form when the attachment has no upload task.
    persistent_data_entities::AttachmentUploadTask
    findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    // Unordered, because the statement has no ORDER BY.
    QList<persistent_data_entities::AttachmentUploadTask> selectAllAttachmentUploadTasks() override;
};

} // namespace storage_impl
