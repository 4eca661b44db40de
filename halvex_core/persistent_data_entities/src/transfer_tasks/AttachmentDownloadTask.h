#pragma once

#include "enumerations/AttachmentDownloadTaskState.h"
#include "transfer_tasks/AttachmentTransferTask.h"

namespace persistent_data_entities {

// A file being fetched from the attachment into its local path; at most one per attachment.
class AttachmentDownloadTask
    : public AttachmentTransferTask<AttachmentDownloadTask, AttachmentDownloadTaskState>
{
public:
    static constexpr const char *className = "AttachmentDownloadTask";

    using AttachmentTransferTask::AttachmentTransferTask;
};

} // namespace persistent_data_entities
