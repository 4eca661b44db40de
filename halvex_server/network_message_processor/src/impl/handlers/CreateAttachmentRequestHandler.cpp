/*
 * Creates an attachment record for a text message. It checks that there is disk space for the
 * announced size, finds the target message and asks the attachment engine for the record. Once the
 * record exists, it marks the message as read by the requester and stores the message. After the
 * disk check, each failure is answered with a null attachment instead of an error text.
 */
#include "impl/handlers/CreateAttachmentRequestHandler.h"

#include "HalvexServer.h"

#include "messages/attachments/CreateAttachmentResponse.h"

#include "attachment_file_storage/AttachmentDiskSpace.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "attachments/Attachment.h"
#include "text_messages/TextMessage.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;
using attachment_file_storage::AttachmentDiskSpace;
using persistent_data_entities::Attachment;
using persistent_data_entities::TextMessage;

// Example: textMessageId -1 with roomId 7 gives the requester's latest message in room 7. Any
// other id is looked up directly, whatever room the request names.
TextMessage CreateAttachmentRequestHandler::targetTextMessage(engine::Engine *engine,
                                                              const CreateAttachmentRequest &request,
                                                              qint64 requesterUserId)
{
    engine::TextMessageEngine *textMessages = engine->textMessageEngine();
    if (request.textMessageId() == -1)
        return textMessages->lastTextMessageByUserIdAndRoomId(requesterUserId, request.roomId());
    return textMessages->findTextMessageByTextMessageId(request.textMessageId());
}

// The null attachment in the answer is the failure.
Response *CreateAttachmentRequestHandler::handle()
{
    // Checked first, so a full disk refuses the request before any message lookup or record is
    // made.
    if (!AttachmentDiskSpace::hasRoomFor(server()->settings().attachmentsDirPath(),
                                         request().fileSize()))
        return new CreateAttachmentResponse(
                request().requestId(),
                ResponseError(AttachmentDiskSpace::noRoomText(request().fileSize())));
    TextMessage textMessage = targetTextMessage(engine(), request(), userId());
    if (textMessage.isNull()) {
        qCritical() << "Attempt to create attachments for non-existent TextMessage.";
        return new CreateAttachmentResponse(request().requestId(), Attachment());
    }
    const Attachment attachment = engine()->attachmentEngine()->createNewAttachment(
            textMessage.textMessageId(), request().fileName(), request().fileSize());
    if (attachment.isNull()) {
        qCritical() << "Cannot create Attachment.";
        return new CreateAttachmentResponse(request().requestId(), Attachment());
    }
    // Runs only after the record exists, so a failed creation leaves the message untouched. The
    // changed copy must be written back through updateTextMessage to persist.
    textMessage.setReadTimestampNow(userId());
    engine()->textMessageEngine()->updateTextMessage(textMessage);
    return new CreateAttachmentResponse(request().requestId(), attachment);
}

} // namespace network_message_processor_impl
