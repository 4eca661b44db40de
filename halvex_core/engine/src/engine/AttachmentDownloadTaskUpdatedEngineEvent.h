/*
 * Declares the event for a changed download task. It carries the new task and the previous one, so
 * listeners can compare them, and both print through their own text form.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include "transfer_tasks/AttachmentDownloadTask.h"

namespace engine {

// A download task was changed.
class AttachmentDownloadTaskUpdatedEngineEvent
    : public EngineEventOf<EngineEventType::AttachmentDownloadTaskUpdated,
                           EngineEventField<"m_attachmentDownloadTask",
                                            persistent_data_entities::AttachmentDownloadTask>,
                           EngineEventField<"m_oldAttachmentDownloadTask",
                                            persistent_data_entities::AttachmentDownloadTask>>
{
public:
    using EngineEventOf::EngineEventOf;

    // As stored now.
    const persistent_data_entities::AttachmentDownloadTask &attachmentDownloadTask() const
    {
        return field<0>();
    }
    // The task as stored before the change; compare it with attachmentDownloadTask() to see what
    // changed.
    const persistent_data_entities::AttachmentDownloadTask &oldAttachmentDownloadTask() const
    {
        return field<1>();
    }
};

} // namespace engine
