#pragma once

#include "transfer_tasks/AttachmentDownloadTask.h"

#include <QList>

namespace storage {

// The ATTACHMENT_DOWNLOAD_TASK table: at most one task per existing attachment.
class AttachmentDownloadTaskDao
{
public:
    virtual ~AttachmentDownloadTaskDao() = default;

    virtual void
    insertAttachmentDownloadTask(const persistent_data_entities::AttachmentDownloadTask &task)
        = 0;
    // Rewrites path and state of the attachment's row.
    virtual void
    updateAttachmentDownloadTask(const persistent_data_entities::AttachmentDownloadTask &task)
        = 0;
    virtual void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) = 0;
    // The null task when there is none.
    virtual persistent_data_entities::AttachmentDownloadTask
    findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
        = 0;
    // In no guaranteed order.
    virtual QList<persistent_data_entities::AttachmentDownloadTask>
    selectAllAttachmentDownloadTasks() = 0;
};

} // namespace storage
