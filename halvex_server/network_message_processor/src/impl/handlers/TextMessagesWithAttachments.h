#pragma once

#include "attachments/AttachmentSet.h"
#include "text_messages/TextMessageSet.h"

namespace engine {
class AttachmentEngine;
}

namespace network_message_processor_impl {

// Messages with their files for one response frame.
struct TextMessagesWithAttachments
{
    // 90 % of a frame: the rest is the response's own fields and headroom.
    static constexpr qint64 frameByteBudget = 7549747;

    // The messages in ascending id order, each with its files, while their
    // encoded size stays within the budget; the rest is left for the
    // client's next request, which starts after the last message here.
    // Without an attachment engine the messages go alone, for answers that
    // carry no files.
    static TextMessagesWithAttachments collect(const persistent_data_entities::TextMessageSet &textMessages,
                                               engine::AttachmentEngine *attachmentEngine,
                                               qint64 byteBudget = frameByteBudget);

    persistent_data_entities::TextMessageSet textMessages;
    persistent_data_entities::AttachmentSet attachments;
};

} // namespace network_message_processor_impl
