/*
 * Asks the attachment engine for checksums of the room's attachment id ranges, with the page size
 * taken from the request, and echoes the room id in the reply.
 */
#include "impl/handlers/AttachmentPagesRequestHandler.h"

#include "messages/attachments/AttachmentPagesResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentPagesRequestHandler::handle()
{
    const qint64 roomId = request().roomId();
    return new AttachmentPagesResponse(
            request().requestId(), roomId,
            engine()->attachmentEngine()->attachmentIdRangeChecksums(roomId,
                                                                     request().attachmentsPerPage()));
}

} // namespace network_message_processor_impl
