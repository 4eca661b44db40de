/*
 * Appends one upload chunk to an attachment's file, checking in turn that the attachment exists
 * and that it is still being uploaded from the client. Only then does it pass the chunk to the
 * server's attachment file storage. The first failing check decides the error, and the reply
 * always repeats the attachment id.
 */
#include "impl/handlers/AppendAttachmentChunkRequestHandler.h"

#include "ServerAttachmentFiles.h"

#include "messages/attachments/AppendAttachmentChunkResponse.h"

#include "attachment_file_storage/AttachmentFileStorage.h"
#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

#include "attachments/Attachment.h"

namespace network_message_processor_impl {

using halvex_server_core::ServerAttachmentFiles;

using namespace client_server_protocol;
using persistent_data_entities::AttachmentState;

Response *AppendAttachmentChunkRequestHandler::handle()
{
    const qint64 attachmentId = request().attachmentId();
    const persistent_data_entities::Attachment attachment
            = engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    AppendAttachmentChunkError error = AppendAttachmentChunkError::Ok;
    if (attachment.isNull())
        error = AppendAttachmentChunkError::AttachmentNotFoundByAttachmentIdError;
    else if (attachment.attachmentState() != AttachmentState::UploadFromClientToServerInProgress)
        error = AppendAttachmentChunkError::WrongAttachmentStateError;
    else
        error = ServerAttachmentFiles::storageOf(server())->appendAttachmentFileChunk(
                attachmentId, request().chunkOffset(), request().chunkData(), attachment.fileSize());
    return new AppendAttachmentChunkResponse(request().requestId(), attachmentId, error);
}

} // namespace network_message_processor_impl
