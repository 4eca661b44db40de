#pragma once

#include "engine/EngineEventOf.h"

namespace engine {

// An attachment was deleted.
class AttachmentDeletedEngineEvent
    : public EngineEventOf<EngineEventType::AttachmentDeleted,
                           EngineEventField<"m_attachmentId", qint64, NotPrinted>,
                           EngineEventField<"m_textMessageId", qint64, NotPrinted>,
                           EngineEventField<"m_roomId", qint64, NotPrinted>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 attachmentId() const { return field<0>(); }
    // The message it belonged to.
    qint64 textMessageId() const { return field<1>(); }
    // Its room: listeners hear of the deletion when a message deleted with
    // its attachments is gone already.
    qint64 roomId() const { return field<2>(); }
};

} // namespace engine
