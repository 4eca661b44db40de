/*
 * Declares the event that carries a newly stored attachment as its only member, which is left out
 * of the text form.
 */
#pragma once

#include "engine/EngineEventOf.h"

#include "attachments/Attachment.h"

namespace engine {

// An attachment was stored.
class AttachmentCreatedEngineEvent
    : public EngineEventOf<
          EngineEventType::AttachmentCreated,
          EngineEventField<"m_attachment", persistent_data_entities::Attachment, NotPrinted>>
{
public:
    using EngineEventOf::EngineEventOf;

    // Refers into the event, so copy it to keep it past delivery.
    const persistent_data_entities::Attachment &attachment() const { return field<0>(); }
};

} // namespace engine
