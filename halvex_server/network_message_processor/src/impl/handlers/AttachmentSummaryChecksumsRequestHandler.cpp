/*
 * Builds a map from each room the requester belongs to, to that room's attachment summary
 * checksum, and answers with it under the request's id.
 */
#include "impl/handlers/AttachmentSummaryChecksumsRequestHandler.h"

#include "messages/attachments/AttachmentSummaryChecksumsResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentSummaryChecksumsRequestHandler::handle()
{
    ChecksumByRoomId checksums;
    // The page size from the request is passed to every checksum call. A requester who is in no
    // room gets an empty map.
    for (qint64 roomId : engine()->userToRoomRelationEngine()->roomIdsByUserId(userId()))
        checksums.insert(roomId, engine()->attachmentEngine()->attachmentSummaryChecksum(
                                         roomId, request().attachmentsPerPage()));
    return new AttachmentSummaryChecksumsResponse(request().requestId(), checksums);
}

} // namespace network_message_processor_impl
