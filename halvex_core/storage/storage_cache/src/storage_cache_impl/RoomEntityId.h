#pragma once

#include "attachments/Attachment.h"
#include "text_messages/TextMessage.h"

namespace storage_cache_impl {

// The id of an entity that belongs to a room, for the per-room caches that
// serve text messages and attachments alike.
inline qint64 roomEntityId(const persistent_data_entities::TextMessage &message)
{
    return message.textMessageId();
}

inline qint64 roomEntityId(const persistent_data_entities::Attachment &attachment)
{
    return attachment.attachmentId();
}

} // namespace storage_cache_impl
