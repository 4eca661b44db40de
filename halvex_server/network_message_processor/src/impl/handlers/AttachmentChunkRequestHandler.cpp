/*
 * Reads one chunk of an attachment's file from the server's attachment file storage for a
 * download. Every reply repeats the attachment id and the requested offset; on failure the data is
 * empty and a text error is set.
 */
#include "impl/handlers/AttachmentChunkRequestHandler.h"

#include "ServerAttachmentFiles.h"

#include "messages/attachments/AttachmentChunkResponse.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

namespace network_message_processor_impl {

using halvex_server_core::ServerAttachmentFiles;

using namespace client_server_protocol;

Response *AttachmentChunkRequestHandler::handle()
{
    const qint64 attachmentId = request().attachmentId();
    const qint64 offset = request().dataChunkOffset();
    // A negative length is refused before the storage is touched.
    if (request().dataChunkLength() < 0)
        return new AttachmentChunkResponse(
                request().requestId(),
                ResponseError(QStringLiteral("Negative attachment chunk length")), attachmentId,
                offset, QByteArray());
    QByteArray data;
    // Any failed read from the storage gets the same error, whatever caused it.
    if (!ServerAttachmentFiles::storageOf(server())->readAttachmentFileChunk(
                attachmentId, offset, request().dataChunkLength(), &data))
        return new AttachmentChunkResponse(request().requestId(),
                                           ResponseError(QStringLiteral("Cannot read attachment chunk")),
                                           attachmentId, offset, QByteArray());
    return new AttachmentChunkResponse(request().requestId(), attachmentId, offset, data);
}

} // namespace network_message_processor_impl
