/*
 * Checks a client's attachment-state change against the stored attachment, then writes the new
 * state through a revision of that attachment.
 */
#include "impl/handlers/UpdateAttachmentStateRequestHandler.h"

#include "impl/handlers/AttachmentRevision.h"

#include "messages/attachments/UpdateAttachmentStateResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::AttachmentState;

namespace {

bool isSetByServerOnly(AttachmentState state)
{
    return state == AttachmentState::ChecksumVerificationOnServerSideInProgress
            || state == AttachmentState::ChecksumVerificationOnServerSideMismatch
            || state == AttachmentState::ChecksumVerificationOnServerSideFailed
            || state == AttachmentState::ReadyForDownloadFromServerToClient;
}

} // namespace

Response *UpdateAttachmentStateRequestHandler::handle()
{
    const persistent_data_entities::Attachment stored
            = engine()->attachmentEngine()->findAttachmentByAttachmentId(request().attachmentId());
    // This not-found error does not carry the attachment id.
    if (stored.isNull())
        return new UpdateAttachmentStateResponse(
                request().requestId(), ResponseError(QStringLiteral("Attachment not found by attachmentId.")));
    // This is checked before the requested state, so once an attachment is ready for download
    // every request is refused, even one asking for that same state.
    if (stored.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
        return new UpdateAttachmentStateResponse(
                request().requestId(), ResponseError(QStringLiteral("AttachmentState is in it's final state.")));
    // Any other requested state is accepted, with no check of which state it follows.
    if (isSetByServerOnly(request().attachmentState()))
        return new UpdateAttachmentStateResponse(
                request().requestId(),
                ResponseError(QStringLiteral("AttachmentState ") + request().attachmentState().name()
                              + QStringLiteral(" is set by the server only.")));
    // The revision starts from the stored attachment, and only its state is altered here.
    AttachmentRevision revision(stored);
    revision.attachmentState = request().attachmentState();
    engine()->attachmentEngine()->updateAttachment(revision.revised());
    // Success is reported without reading the attachment back.
    return new UpdateAttachmentStateResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
