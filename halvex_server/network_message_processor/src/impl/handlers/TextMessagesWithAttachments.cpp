/*
 * Fits messages and their attachments into a byte budget by measuring each record as it would be
 * serialized, plus a fixed overhead per record.
 */
#include "impl/handlers/TextMessagesWithAttachments.h"

#include "records/AttachmentSerializer.h"
#include "records/TextMessageSerializer.h"

#include "engine/AttachmentEngine.h"

namespace network_message_processor_impl {

using client_server_protocol::AttachmentSerializer;
using client_server_protocol::TextMessageSerializer;
using persistent_data_entities::Attachment;
using persistent_data_entities::AttachmentSet;
using persistent_data_entities::TextMessage;

namespace {

// Each record travels as a byte array: a type byte and a 4-byte length first.
constexpr qint64 entryOverheadBytes = 5;

} // namespace

TextMessagesWithAttachments TextMessagesWithAttachments::collect(
        const persistent_data_entities::TextMessageSet &textMessages,
        engine::AttachmentEngine *attachmentEngine, qint64 byteBudget)
{
    QList<TextMessage> fittingMessages;
    QList<Attachment> fittingAttachments;
    qint64 usedBytes = 0;
    for (const TextMessage &textMessage : textMessages) {
        // Without an attachment engine no files are looked up, so each message costs only its own
        // record.
        const AttachmentSet attachments
                = attachmentEngine
                ? attachmentEngine->selectAttachmentsByTextMessageId(textMessage.textMessageId())
                : AttachmentSet();
        qint64 bytes = entryOverheadBytes + TextMessageSerializer::toByteArray(textMessage).size();
        for (const Attachment &attachment : attachments)
            bytes += entryOverheadBytes + AttachmentSerializer::toByteArray(attachment).size();
        // A message goes in with all its files or not at all. The first one that does not fit ends
        // the loop rather than being skipped, which keeps the result an unbroken prefix. With a
        // budget of 100, messages costing 65 and 45 bytes give one message, since 65 + 45 = 110; a
        // first message over budget gives an empty result.
        if (usedBytes + bytes > byteBudget)
            break;
        usedBytes += bytes;
        fittingMessages.append(textMessage);
        fittingAttachments.append(attachments.begin(), attachments.end());
    }
    return {persistent_data_entities::TextMessageSet(fittingMessages), AttachmentSet(fittingAttachments)};
}

} // namespace network_message_processor_impl
