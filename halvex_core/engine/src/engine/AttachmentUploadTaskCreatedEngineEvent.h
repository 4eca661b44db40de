/*
 * Declares the event for a newly stored upload task, carrying the task and its attachment; both
 * print through their own text form in toString.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include "attachments/Attachment.h"
#include "transfer_tasks/AttachmentUploadTask.h"

namespace engine {

// An upload task was stored.
class AttachmentUploadTaskCreatedEngineEvent
    : public EngineEventOf<EngineEventType::AttachmentUploadTaskCreated,
                           EngineEventField<"m_attachmentUploadTask",
                                            persistent_data_entities::AttachmentUploadTask>,
                           EngineEventField<"m_attachment", persistent_data_entities::Attachment>>
{
public:
    using EngineEventOf::EngineEventOf;

    // A reference into the event's stored copy, valid only during delivery.
    const persistent_data_entities::AttachmentUploadTask &attachmentUploadTask() const
    {
        return field<0>();
    }
    // The task's attachment.
    const persistent_data_entities::Attachment &attachment() const { return field<1>(); }
};

} // namespace engine
