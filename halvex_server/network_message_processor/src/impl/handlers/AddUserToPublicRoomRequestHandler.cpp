/*
 * Creates a membership for the given user in the given room, with an empty third field, through
 * the engine. The reply always carries no error, because the result of the creation is not read.
 */
#include "impl/handlers/AddUserToPublicRoomRequestHandler.h"

#include "messages/rooms/AddUserToPublicRoomResponse.h"

#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "user_to_room_relations/UserToRoomRelation.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AddUserToPublicRoomRequestHandler::handle()
{
    engine()->userToRoomRelationEngine()->createUserToRoomRelation(
            persistent_data_entities::UserToRoomRelation(request().userId(), request().roomId(), {}));
    return new AddUserToPublicRoomResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
