#pragma once

#include "transfer_tasks/AttachmentUploadTask.h"

#include <QList>
#include <QObject>

namespace engine {

// At most one task per attachment recording the local file being sent to an attachment.
// Emits AttachmentUploadTaskCreated, Updated and Deleted.
class AttachmentUploadTaskEngine : public QObject
{
public:
    explicit AttachmentUploadTaskEngine(QObject *parent)
        : QObject(parent)
    {
    }

    // Refused for a missing attachment and for one that has a task already.
    virtual void
    createAttachmentUploadTask(const persistent_data_entities::AttachmentUploadTask &task)
        = 0;
    // Replaces path and state.
    virtual void
    updateAttachmentUploadTask(const persistent_data_entities::AttachmentUploadTask &task)
        = 0;
    virtual void deleteAttachmentUploadTask(qint64 attachmentId) = 0;
    // Ids without a task are ignored.
    virtual void deleteAttachmentUploadTasksByAttachmentIds(const QList<qint64> &attachmentIds) = 0;
    // The null task when there is none.
    virtual persistent_data_entities::AttachmentUploadTask
    findAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
        = 0;
    virtual QList<persistent_data_entities::AttachmentUploadTask> allAttachmentUploadTasks() = 0;
};

} // namespace engine
