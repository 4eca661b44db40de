/*
 * Declares the event for a newly stored download task. It carries the task and the task's
 * attachment, and both appear in toString through their own text forms.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include "attachments/Attachment.h"
#include "transfer_tasks/AttachmentDownloadTask.h"

namespace engine {

// A download task was stored.
class AttachmentDownloadTaskCreatedEngineEvent
    : public EngineEventOf<EngineEventType::AttachmentDownloadTaskCreated,
                           EngineEventField<"m_attachmentDownloadTask",
                                            persistent_data_entities::AttachmentDownloadTask>,
                           EngineEventField<"m_attachment", persistent_data_entities::Attachment>>
{
public:
    using EngineEventOf::EngineEventOf;

    // A reference into the event's stored copy, valid only during delivery.
    const persistent_data_entities::AttachmentDownloadTask &attachmentDownloadTask() const
    {
        return field<0>();
    }
    // The task's attachment.
    const persistent_data_entities::Attachment &attachment() const { return field<1>(); }
};

} // namespace engine
