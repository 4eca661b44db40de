/*
 * Declares the download task DAO, which implements storage::AttachmentDownloadTaskDao by
 * forwarding each call to the private transfer task base with the download table's statements.
 */
#pragma once

#include "storage/AttachmentDownloadTaskDao.h"
#include "storage_impl/AttachmentTransferTaskDaoImplBase.h"

namespace storage_impl {

// AttachmentDownloadTaskDao over the table ATTACHMENT_DOWNLOAD_TASK.
class AttachmentDownloadTaskDaoImpl
    : public storage::AttachmentDownloadTaskDao,
      private AttachmentTransferTaskDaoImplBase<persistent_data_entities::AttachmentDownloadTask>
{
public:
    // Creates the table when missing; throws StorageException.
    explicit AttachmentDownloadTaskDaoImpl(DaoImplNeeds *daoImplNeeds);

    void insertAttachmentDownloadTask(
        const persistent_data_entities::AttachmentDownloadTask &task) override;
    void updateAttachmentDownloadTask(
        const persistent_data_entities::AttachmentDownloadTask &task) override;
    // Removes the rows whose ATTACHMENT_ID matches; no match removes nothing.
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    persistent_data_entities::AttachmentDownloadTask
    findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    // Rows come in the order SQLite returns them, since the statement has no ORDER BY.
    QList<persistent_data_entities::AttachmentDownloadTask>
    selectAllAttachmentDownloadTasks() override;
};

} // namespace storage_impl
