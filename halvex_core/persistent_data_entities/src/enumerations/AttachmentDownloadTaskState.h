#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// The state of an attachment being fetched into a local file.
#define HALVEX_ATTACHMENT_DOWNLOAD_TASK_STATE_VALUES(X) X(Active, 1) X(Paused, 2) X(Completed, 3)

class AttachmentDownloadTaskState : public Enumeration<AttachmentDownloadTaskState, qint8>
{
    HALVEX_ENUMERATION(AttachmentDownloadTaskState, qint8,
                       HALVEX_ATTACHMENT_DOWNLOAD_TASK_STATE_VALUES, Active,
                       "Unexpected value:", UnknownNumberName::LoggedQuoted, AllValues::NotListed)
};

} // namespace persistent_data_entities
