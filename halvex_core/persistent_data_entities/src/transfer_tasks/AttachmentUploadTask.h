#pragma once

#include "enumerations/AttachmentUploadTaskState.h"
#include "transfer_tasks/AttachmentTransferTask.h"

namespace persistent_data_entities {

// A file being sent from its local path to the attachment; at most one per attachment.
class AttachmentUploadTask
    : public AttachmentTransferTask<AttachmentUploadTask, AttachmentUploadTaskState>
{
public:
    static constexpr const char *className = "AttachmentUploadTask";

    using AttachmentTransferTask::AttachmentTransferTask;
};

} // namespace persistent_data_entities
