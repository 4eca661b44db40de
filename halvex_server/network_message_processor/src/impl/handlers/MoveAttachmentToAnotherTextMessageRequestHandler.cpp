/*
 * Moves an attachment to another text message through the attachment engine, then checks the
 * result by reading the attachment back.
 */
#include "impl/handlers/MoveAttachmentToAnotherTextMessageRequestHandler.h"

#include "messages/attachments/MoveAttachmentToAnotherTextMessageResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

#include "attachments/Attachment.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *MoveAttachmentToAnotherTextMessageRequestHandler::handle()
{
    const qint64 attachmentId = request().attachmentIdToBeMoved();
    const qint64 textMessageId = request().textMessageIdToMoveInto();
    engine::AttachmentEngine *attachments = engine()->attachmentEngine();
    attachments->moveAttachmentToAnotherTextMessage(attachmentId, textMessageId);
    // The move call's result is not used, so success is judged by where the attachment now lies.
    // Moving 7 into 42 and finding it elsewhere answers "Cannot move attachment with
    // attachmentId=7 into textMessageId=42."
    if (attachments->findAttachmentByAttachmentId(attachmentId).textMessageId() != textMessageId)
        return new MoveAttachmentToAnotherTextMessageResponse(
                request().requestId(),
                ResponseError(QStringLiteral("Cannot move attachment with attachmentId=")
                              + QString::number(attachmentId) + QStringLiteral(" into textMessageId=")
                              + QString::number(textMessageId) + QLatin1Char('.')));
    return new MoveAttachmentToAnotherTextMessageResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
