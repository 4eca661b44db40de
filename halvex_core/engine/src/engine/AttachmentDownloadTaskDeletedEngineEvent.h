/*
 * Declares the event for a deleted download task, which carries the task as it was so listeners
 * can still read it after the row is gone.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include "transfer_tasks/AttachmentDownloadTask.h"

namespace engine {

// A download task was deleted; it is carried whole.
class AttachmentDownloadTaskDeletedEngineEvent
    : public EngineEventOf<EngineEventType::AttachmentDownloadTaskDeleted,
                           EngineEventField<"m_deletedAttachmentDownloadTask",
                                            persistent_data_entities::AttachmentDownloadTask>>
{
public:
    using EngineEventOf::EngineEventOf;

    // Printed in the event's text form through the task's own toString.
    const persistent_data_entities::AttachmentDownloadTask &deletedAttachmentDownloadTask() const
    {
        return field<0>();
    }
};

} // namespace engine
