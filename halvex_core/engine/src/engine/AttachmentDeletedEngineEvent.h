#pragma once

#include "engine/EngineEventOf.h"

namespace engine {

// An attachment was deleted.
class AttachmentDeletedEngineEvent
    : public EngineEventOf<EngineEventType::AttachmentDeleted,
                           EngineEventField<"m_attachmentId", qint64, NotPrinted>,
                           EngineEventField<"m_textMessageId", qint64, NotPrinted>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 attachmentId() const { return field<0>(); }
    // The message it belonged to.
    qint64 textMessageId() const { return field<1>(); }
};

} // namespace engine
