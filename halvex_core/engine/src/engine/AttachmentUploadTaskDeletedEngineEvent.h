/*
 * Declares the event for a deleted upload task, which carries the task as it was so listeners can
 * still use it once the row is gone.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include "transfer_tasks/AttachmentUploadTask.h"

namespace engine {

// An upload task was deleted; it is carried whole.
class AttachmentUploadTaskDeletedEngineEvent
    : public EngineEventOf<EngineEventType::AttachmentUploadTaskDeleted,
                           EngineEventField<"m_deletedAttachmentUploadTask",
                                            persistent_data_entities::AttachmentUploadTask>>
{
public:
    using EngineEventOf::EngineEventOf;

    // Printed in the event's text form through the task's own toString.
    const persistent_data_entities::AttachmentUploadTask &deletedAttachmentUploadTask() const
    {
        return field<0>();
    }
};

} // namespace engine
