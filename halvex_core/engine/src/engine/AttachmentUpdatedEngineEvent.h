/*
 * Declares the event for a changed attachment, carrying the new and old records. Neither is
 * printed, so toString adds no members.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include "attachments/Attachment.h"

namespace engine {

// An attachment was changed.
class AttachmentUpdatedEngineEvent
    : public EngineEventOf<
          EngineEventType::AttachmentUpdated,
          EngineEventField<"m_attachment", persistent_data_entities::Attachment, NotPrinted>,
          EngineEventField<"m_oldAttachment", persistent_data_entities::Attachment, NotPrinted>>
{
public:
    using EngineEventOf::EngineEventOf;

    // As stored now.
    const persistent_data_entities::Attachment &attachment() const { return field<0>(); }
    // The record as it was before the change.
    const persistent_data_entities::Attachment &oldAttachment() const { return field<1>(); }
};

} // namespace engine
