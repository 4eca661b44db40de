#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// The state of a file being sent to an attachment.
#define HALVEX_ATTACHMENT_UPLOAD_TASK_STATE_VALUES(X) X(Active, 1) X(Paused, 2)

class AttachmentUploadTaskState : public Enumeration<AttachmentUploadTaskState, qint8>
{
    HALVEX_ENUMERATION(AttachmentUploadTaskState, qint8, HALVEX_ATTACHMENT_UPLOAD_TASK_STATE_VALUES,
                       Active, "Unexpected value:", UnknownNumberName::LoggedQuoted,
                       AllValues::NotListed)
};

} // namespace persistent_data_entities
