#pragma once

#include "storage/AttachmentUploadTaskDao.h"
#include "storage_cache_impl/TransferTaskMap.h"

namespace storage_cache_impl {

// The whole ATTACHMENT_UPLOAD_TASK table in memory from the first use on;
// reads never reach the DAO after that.
class AttachmentUploadTaskCache : public storage::AttachmentUploadTaskDao
{
public:
    // The DAO is not owned.
    explicit AttachmentUploadTaskCache(storage::AttachmentUploadTaskDao *dao);

    void insertAttachmentUploadTask(
        const persistent_data_entities::AttachmentUploadTask &task) override;
    // A task that is not stored stays absent, as in the table.
    void updateAttachmentUploadTask(
        const persistent_data_entities::AttachmentUploadTask &task) override;
    void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    persistent_data_entities::AttachmentUploadTask
    findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    // Ascending attachment id.
    QList<persistent_data_entities::AttachmentUploadTask> selectAllAttachmentUploadTasks() override;

    void clear();
    // "AttachmentUploadTaskCache[" + the number of tasks (0 while unloaded) + "]"
    QString toString() const;

private:
    storage::AttachmentUploadTaskDao *m_dao;
    TransferTaskMap<persistent_data_entities::AttachmentUploadTask> m_taskMap;
};

} // namespace storage_cache_impl
