/*
 * Answers with one checksum for each room the requester belongs to, each computed by the
 * text-message engine with the page size the client asks for.
 */
#include "impl/handlers/TextMessageSummaryChecksumsRequestHandler.h"

#include "messages/text_messages/TextMessageSummaryChecksumsResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserToRoomRelationEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessageSummaryChecksumsRequestHandler::handle()
{
    ChecksumByRoomId checksums;
    // A requester in no room gets an empty map, not an error.
    for (qint64 roomId : engine()->userToRoomRelationEngine()->roomIdsByUserId(userId()))
        checksums.insert(roomId, engine()->textMessageEngine()->textMessageSummaryChecksum(
                                         roomId, request().textMessagesPerPage()));
    return new TextMessageSummaryChecksumsResponse(request().requestId(), checksums);
}

} // namespace network_message_processor_impl
