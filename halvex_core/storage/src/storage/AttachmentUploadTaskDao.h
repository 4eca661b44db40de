#pragma once

#include "transfer_tasks/AttachmentUploadTask.h"

#include <QList>

namespace storage {

// The ATTACHMENT_UPLOAD_TASK table: at most one task per existing attachment.
class AttachmentUploadTaskDao
{
public:
    virtual ~AttachmentUploadTaskDao() = default;

    virtual void
    insertAttachmentUploadTask(const persistent_data_entities::AttachmentUploadTask &task)
        = 0;
    // Rewrites path and state of the attachment's row.
    virtual void
    updateAttachmentUploadTask(const persistent_data_entities::AttachmentUploadTask &task)
        = 0;
    virtual void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) = 0;
    // The null task when there is none.
    virtual persistent_data_entities::AttachmentUploadTask
    findAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
        = 0;
    // In no guaranteed order.
    virtual QList<persistent_data_entities::AttachmentUploadTask> selectAllAttachmentUploadTasks()
        = 0;
};

} // namespace storage
