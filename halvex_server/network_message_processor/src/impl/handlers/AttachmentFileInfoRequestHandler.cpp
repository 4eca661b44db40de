/*
 * Reports whether an attachment's file exists in the server's storage and how large it is.
 */
#include "impl/handlers/AttachmentFileInfoRequestHandler.h"

#include "ServerAttachmentFiles.h"

#include "messages/attachments/AttachmentFileInfoResponse.h"

#include "attachment_file_storage/AttachmentFileStorage.h"
#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

#include "attachments/Attachment.h"

#include <QDebug>
#include <QFileInfo>

namespace network_message_processor_impl {

using halvex_server_core::ServerAttachmentFiles;

using namespace client_server_protocol;

Response *AttachmentFileInfoRequestHandler::handle()
{
    const qint64 attachmentId = request().attachmentId();
    // An unknown attachment id is logged and answered as having no file and size 0, without asking
    // the storage.
    if (engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull()) {
        qCritical().nospace() << "Attachment not fount by attachmentId=" << attachmentId;
        return new AttachmentFileInfoResponse(request().requestId(), attachmentId, false, 0);
    }
    const QFileInfo file(ServerAttachmentFiles::storageOf(server())->attachmentFilePathName(attachmentId));
    // When the file is missing, the size is reported as 0 rather than read from the file.
    return new AttachmentFileInfoResponse(request().requestId(), attachmentId, file.exists(),
                                          file.exists() ? file.size() : 0);
}

} // namespace network_message_processor_impl
