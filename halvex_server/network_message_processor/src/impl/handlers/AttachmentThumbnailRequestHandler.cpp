/*
 * Reads the stored thumbnail of one attachment from the server's attachment file storage and
 * answers with it and the attachment id, or with an error when it cannot be read.
 */
#include "impl/handlers/AttachmentThumbnailRequestHandler.h"

#include "ServerAttachmentFiles.h"

#include "messages/attachments/AttachmentThumbnailResponse.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

namespace network_message_processor_impl {

using halvex_server_core::ServerAttachmentFiles;

using namespace client_server_protocol;

Response *AttachmentThumbnailRequestHandler::handle()
{
    const qint64 attachmentId = request().attachmentId();
    QByteArray thumbnail;
    // The storage fills thumbnail through the pointer and reports success. On failure the answer
    // carries the error text, the requested id and an empty byte array.
    if (!ServerAttachmentFiles::storageOf(server())->readAttachmentThumbnail(attachmentId, &thumbnail))
        return new AttachmentThumbnailResponse(
                request().requestId(), ResponseError(QStringLiteral("Cannot read attachment thumbnail")),
                attachmentId, QByteArray());
    return new AttachmentThumbnailResponse(request().requestId(), attachmentId, thumbnail);
}

} // namespace network_message_processor_impl
