/*
 * Records a client-computed file checksum on an attachment and moves the attachment into the
 * upload-from-client state. It refuses unknown attachments and attachments that already carry a
 * checksum.
 */
#include "impl/handlers/SetAttachmentFileChecksumRequestHandler.h"

#include "impl/handlers/AttachmentRevision.h"

#include "messages/attachments/SetAttachmentFileChecksumResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetAttachmentFileChecksumRequestHandler::handle()
{
    const persistent_data_entities::Attachment stored
            = engine()->attachmentEngine()->findAttachmentByAttachmentId(request().attachmentId());
    if (stored.isNull())
        return new SetAttachmentFileChecksumResponse(
                request().requestId(), ResponseError(QStringLiteral("Attachment not found by attachmentId.")));
    // A second call is refused before anything changes, so the first checksum stands and the state
    // is not set again.
    if (!stored.fileChecksum().isEmpty())
        return new SetAttachmentFileChecksumResponse(
                request().requestId(), ResponseError(QStringLiteral("Attachment already has checksum")));
    // The revision is built from the stored attachment, and only the checksum and the state are
    // changed on it below.
    AttachmentRevision revision(stored);
    revision.fileChecksum = request().attachmentFileChecksum();
    revision.attachmentState = persistent_data_entities::AttachmentState::UploadFromClientToServerInProgress;
    // The new state is stored together with the checksum in one update.
    engine()->attachmentEngine()->updateAttachment(revision.revised());
    return new SetAttachmentFileChecksumResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
