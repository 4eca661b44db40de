/*
 * Handles an attachment deletion: it finds the attachment and deletes it, then decides whether its
 * text message goes too or is only updated, using the permission checker and the files the
 * attachment engine still holds for that message.
 */
#include "impl/handlers/DeleteAttachmentRequestHandler.h"

#include "impl/PermissionChecker.h"

#include "messages/attachments/DeleteAttachmentResponse.h"
#include "messages/text_messages/DeleteTextMessageRequest.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/TextMessageEngine.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentSet.h"
#include "text_messages/TextMessage.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::TextMessage;

Response *DeleteAttachmentRequestHandler::handle()
{
    const qint64 attachmentId = request().attachmentId();
    const persistent_data_entities::Attachment attachment
            = engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    // A missing attachment gets an error naming its id, and nothing is changed.
    if (attachment.isNull())
        return new DeleteAttachmentResponse(request().requestId(),
                                            ResponseError(engine::attachmentNotFoundText(attachmentId)));
    engine::TextMessageEngine *textMessages = engine()->textMessageEngine();
    TextMessage textMessage = textMessages->findTextMessageByTextMessageId(attachment.textMessageId());
    // Deleting first means the count below sees only the message's other files, so a message whose
    // single file is removed finds the list empty.
    engine()->attachmentEngine()->deleteAttachment(attachmentId);
    // A DeleteTextMessageRequest with request id 0 is built only to ask the checker whether the
    // requester could delete the message.
    const bool mayDeleteMessage
            = PermissionChecker(userId(), engine())
                      .checkPermission(DeleteTextMessageRequest(0, textMessage.textMessageId()))
                      .isGranted();
    const bool hasFilesLeft
            = !engine()->attachmentEngine()->selectAttachmentsByTextMessageId(textMessage.textMessageId()).isEmpty();
    if (textMessage.text().isEmpty() && !hasFilesLeft && mayDeleteMessage) {
        textMessages->deleteTextMessage(textMessage.textMessageId());
    } else {
        // A kept message gets the requester's read timestamp and is written back.
        textMessage.setReadTimestampNow(userId());
        textMessages->updateTextMessage(textMessage);
    }
    return new DeleteAttachmentResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
