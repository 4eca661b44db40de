/*
 * Stores a thumbnail image for an attachment in the server's attachment file storage. Only when
 * that write succeeds does it mark the stored attachment as having a thumbnail.
 */
#include "impl/handlers/SetAttachmentThumbnailRequestHandler.h"

#include "ServerAttachmentFiles.h"
#include "impl/handlers/AttachmentRevision.h"

#include "messages/attachments/SetAttachmentThumbnailResponse.h"

#include "attachment_file_storage/AttachmentFileStorage.h"
#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"


#include <QDebug>

namespace network_message_processor_impl {

using halvex_server_core::ServerAttachmentFiles;

using namespace client_server_protocol;
using persistent_data_entities::Attachment;

Response *SetAttachmentThumbnailRequestHandler::handle()
{
    const qint64 attachmentId = request().attachmentId();
    const Attachment stored = engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    // For an unknown id, the id is logged and neither the file nor the record is touched.
    if (stored.isNull()) {
        qCritical().noquote() << engine::attachmentNotFoundText(attachmentId);
    } else if (ServerAttachmentFiles::storageOf(server())->writeAttachmentThumbnail(
                       attachmentId, request().thumbnailImageData())) {
        // The flag is set only after the storage reported a successful write, so a failed write
        // leaves the stored flag as it was.
        AttachmentRevision revision(stored);
        revision.properties.setHasThumbnail(true);
        engine()->attachmentEngine()->updateAttachment(revision.revised());
    } else {
        qCritical() << "Cannot set attachment thumbnail";
    }
    // Every path answers NoError; the log is the only trace of a failure.
    return new SetAttachmentThumbnailResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
