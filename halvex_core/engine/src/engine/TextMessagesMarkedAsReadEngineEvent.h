#pragma once

#include "engine/EngineEventOf.h"

namespace engine {

// A user marked messages as read.
class TextMessagesMarkedAsReadEngineEvent
    : public EngineEventOf<EngineEventType::TextMessagesMarkedAsRead,
                           EngineEventField<"m_userId", qint64, NotPrinted>>
{
public:
    using EngineEventOf::EngineEventOf;

    // The reader.
    qint64 userId() const { return field<0>(); }
};

} // namespace engine
