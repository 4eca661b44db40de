/*
 * Declares the event for a changed upload task. It carries the new task and the previous one, so
 * listeners can compare them, and both print through their own text form.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include "transfer_tasks/AttachmentUploadTask.h"

namespace engine {

// An upload task was changed.
class AttachmentUploadTaskUpdatedEngineEvent
    : public EngineEventOf<EngineEventType::AttachmentUploadTaskUpdated,
                           EngineEventField<"m_attachmentUploadTask",
                                            persistent_data_entities::AttachmentUploadTask>,
                           EngineEventField<"m_oldAttachmentUploadTask",
                                            persistent_data_entities::AttachmentUploadTask>>
{
public:
    using EngineEventOf::EngineEventOf;

    // As stored now.
    const persistent_data_entities::AttachmentUploadTask &attachmentUploadTask() const
    {
        return field<0>();
    }
    // The task as stored before the change; compare it with attachmentUploadTask() to find what
    // changed.
    const persistent_data_entities::AttachmentUploadTask &oldAttachmentUploadTask() const
    {
        return field<1>();
    }
};

} // namespace engine
