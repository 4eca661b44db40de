#pragma once

#include "storage/AttachmentDownloadTaskDao.h"
#include "storage_cache_impl/TransferTaskMap.h"

namespace storage_cache_impl {

// The whole ATTACHMENT_DOWNLOAD_TASK table in memory from the first use on;
// reads never reach the DAO after that.
class AttachmentDownloadTaskCache : public storage::AttachmentDownloadTaskDao
{
public:
    // The DAO is not owned.
    explicit AttachmentDownloadTaskCache(storage::AttachmentDownloadTaskDao *dao);

    void insertAttachmentDownloadTask(
        const persistent_data_entities::AttachmentDownloadTask &task) override;
    // A task that is not stored stays absent, as in the table.
    void updateAttachmentDownloadTask(
        const persistent_data_entities::AttachmentDownloadTask &task) override;
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    persistent_data_entities::AttachmentDownloadTask
    findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    // Ascending attachment id.
    QList<persistent_data_entities::AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override;

    void clear();
    // "AttachmentDownloadTaskCache[" + the number of tasks (0 while unloaded) + "]"
    QString toString() const;

private:
    storage::AttachmentDownloadTaskDao *m_dao;
    TransferTaskMap<persistent_data_entities::AttachmentDownloadTask> m_taskMap;
};

} // namespace storage_cache_impl
