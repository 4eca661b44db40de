#pragma once

#include "entity_sets/EntitySet.h"
#include "text_messages/TextMessage.h"

namespace persistent_data_entities {

// Messages in ascending order of their ids.
class TextMessageSet : public EntitySet<TextMessage, &TextMessage::textMessageId>
{
public:
    using EntitySet::EntitySet;
    explicit TextMessageSet(const TextMessage &textMessage) { insert(textMessage); }

    QString toString() const { return textForm(QStringLiteral("TextMessageSet")); }
};

} // namespace persistent_data_entities
