/*
 * Passes the room id and the id range from the request to the attachment engine, and echoes both
 * with the resulting map of attachment ids to their last-modified times.
 */
#include "impl/handlers/AttachmentIdToLastModifiedRequestHandler.h"

#include "messages/attachments/AttachmentIdToLastModifiedResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentIdToLastModifiedRequestHandler::handle()
{
    const qint64 roomId = request().roomId();
    const persistent_data_entities::EntityIdRange range = request().attachmentIdRange();
    return new AttachmentIdToLastModifiedResponse(
            request().requestId(), roomId, range,
            engine()->attachmentEngine()->attachmentIdToLastModifiedMap(roomId, range));
}

} // namespace network_message_processor_impl
