#pragma once

#include "engine/EngineEventOf.h"

#include "text_messages/TextMessageSet.h"

namespace engine {

// Messages were stored.
class TextMessagesCreatedEngineEvent
    : public EngineEventOf<
          EngineEventType::TextMessagesCreated,
          EngineEventField<"m_textMessages", persistent_data_entities::TextMessageSet>,
          EngineEventField<"m_isNewlyCreated", bool>>
{
public:
    using EngineEventOf::EngineEventOf;

    const persistent_data_entities::TextMessageSet &textMessages() const { return field<0>(); }
    // True when written now, false when saved as they came.
    bool isNewlyCreated() const { return field<1>(); }
};

} // namespace engine
