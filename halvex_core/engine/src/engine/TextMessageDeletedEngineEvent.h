#pragma once

#include "engine/EngineEventOf.h"

#include "text_messages/TextMessage.h"

namespace engine {

// A message was deleted; it is carried whole.
class TextMessageDeletedEngineEvent
    : public EngineEventOf<
          EngineEventType::TextMessageDeleted,
          EngineEventField<"m_textMessage", persistent_data_entities::TextMessage, NotPrinted>>
{
public:
    using EngineEventOf::EngineEventOf;

    const persistent_data_entities::TextMessage &textMessage() const { return field<0>(); }
};

} // namespace engine
