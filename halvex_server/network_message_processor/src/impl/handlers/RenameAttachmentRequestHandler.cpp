/*
 * Renames a stored attachment. It loads the attachment by id, refuses unknown ids and blank names,
 * and writes back a revised copy with only the file name replaced.
 */
#include "impl/handlers/RenameAttachmentRequestHandler.h"

#include "impl/handlers/AttachmentRevision.h"

#include "messages/attachments/RenameAttachmentResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *RenameAttachmentRequestHandler::handle()
{
    const persistent_data_entities::Attachment stored
            = engine()->attachmentEngine()->findAttachmentByAttachmentId(request().attachmentId());
    if (stored.isNull())
        return new RenameAttachmentResponse(
                request().requestId(), ResponseError(engine::attachmentNotFoundText(request().attachmentId())));
    // Surrounding whitespace is stripped before the check, so "  report.pdf " is stored as
    // "report.pdf" and a name made only of spaces is refused.
    const QString fileName = request().attachmentFileName().trimmed();
    if (fileName.isEmpty())
        return new RenameAttachmentResponse(
                request().requestId(), ResponseError(QStringLiteral("Attachment filename cannot be empty")));
    // The revision starts from the stored attachment, so every field other than the name carries
    // over into revised().
    AttachmentRevision revision(stored);
    revision.fileName = fileName;
    engine()->attachmentEngine()->updateAttachment(revision.revised());
    return new RenameAttachmentResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
