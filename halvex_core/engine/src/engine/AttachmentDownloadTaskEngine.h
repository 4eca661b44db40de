#pragma once

#include "transfer_tasks/AttachmentDownloadTask.h"

#include <QList>
#include <QObject>

namespace engine {

// At most one task per attachment recording the local file an attachment is written to.
// Emits AttachmentDownloadTaskCreated, Updated and Deleted.
class AttachmentDownloadTaskEngine : public QObject
{
public:
    explicit AttachmentDownloadTaskEngine(QObject *parent)
        : QObject(parent)
    {
    }

    // Refused for a missing attachment and for one that has a task already.
    virtual void
    createAttachmentDownloadTask(const persistent_data_entities::AttachmentDownloadTask &task)
        = 0;
    // Replaces path and state.
    virtual void
    updateAttachmentDownloadTask(const persistent_data_entities::AttachmentDownloadTask &task)
        = 0;
    virtual void deleteAttachmentDownloadTask(qint64 attachmentId) = 0;
    // Ids without a task are ignored.
    virtual void deleteAttachmentDownloadTasksByAttachmentIds(const QList<qint64> &attachmentIds)
        = 0;
    // The null task when there is none.
    virtual persistent_data_entities::AttachmentDownloadTask
    findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
        = 0;
    virtual QList<persistent_data_entities::AttachmentDownloadTask> allAttachmentDownloadTasks()
        = 0;
    // Deletes the Completed tasks whose file is gone, whose size differs from
    // the attachment's or whose attachment is gone; run every hour.
    virtual void deleteStaleAttachmentDownloadTasks() = 0;
};

} // namespace engine
