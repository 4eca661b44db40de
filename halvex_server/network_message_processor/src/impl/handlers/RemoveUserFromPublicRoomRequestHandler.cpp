/*
 * Deletes the relation between the request's user and room through the relation engine. It answers
 * with an error text when no such relation exists, and with an empty error otherwise.
 */
#include "impl/handlers/RemoveUserFromPublicRoomRequestHandler.h"

#include "messages/rooms/RemoveUserFromPublicRoomResponse.h"

#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "user_to_room_relations/UserToRoomRelation.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *RemoveUserFromPublicRoomRequestHandler::handle()
{
    engine::UserToRoomRelationEngine *relations = engine()->userToRoomRelationEngine();
    // A missing relation is answered as an error, not as a silent success, so a second removal of
    // the same user gets that error.
    if (relations->findUserToRoomRelationByUserIdAndRoomId(request().userId(), request().roomId()).isNull())
        return new RemoveUserFromPublicRoomResponse(
                request().requestId(), ResponseError(QStringLiteral("User already removed from room")));
    relations->deleteUserToRoomRelation(request().userId(), request().roomId());
    return new RemoveUserFromPublicRoomResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
