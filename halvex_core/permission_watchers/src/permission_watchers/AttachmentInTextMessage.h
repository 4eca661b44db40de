#pragma once

#include "permission_watchers/Permission.h"

#include "attachments/Attachment.h"
#include "text_messages/TextMessage.h"

#include <optional>

namespace engine {
class Engine;
}

namespace permission_watchers {

// An attachment with the text message that holds it, as the watchers of an
// attachment judge them. `denial` is set, naming the first of the two that
// does not exist, when either is missing.
struct AttachmentInTextMessage
{
    persistent_data_entities::Attachment attachment;
    persistent_data_entities::TextMessage textMessage;
    std::optional<Permission> denial;
};

AttachmentInTextMessage findAttachmentInTextMessage(qint64 attachmentId, engine::Engine *engine);

} // namespace permission_watchers
