#pragma once

#include "engine/EngineEventOf.h"

#include "text_messages/TextMessageSet.h"

namespace engine {

// Messages were changed.
class TextMessagesUpdatedEngineEvent
    : public EngineEventOf<
          EngineEventType::TextMessagesUpdated,
          EngineEventField<"m_textMessages", persistent_data_entities::TextMessageSet>,
          EngineEventField<"m_oldTextMessages", persistent_data_entities::TextMessageSet>>
{
public:
    using EngineEventOf::EngineEventOf;

    // As stored now.
    const persistent_data_entities::TextMessageSet &textMessages() const { return field<0>(); }
    // As they were.
    const persistent_data_entities::TextMessageSet &oldTextMessages() const { return field<1>(); }
};

} // namespace engine
