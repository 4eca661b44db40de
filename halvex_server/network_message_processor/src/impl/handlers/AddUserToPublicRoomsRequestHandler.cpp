/*
 * Creates a membership for the given user in each requested room, one engine call per room id.
 */
#include "impl/handlers/AddUserToPublicRoomsRequestHandler.h"

#include "messages/rooms/AddUserToPublicRoomsResponse.h"

#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "user_to_room_relations/UserToRoomRelation.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *AddUserToPublicRoomsRequestHandler::handle()
{
    engine::UserToRoomRelationEngine *relations = engine()->userToRoomRelationEngine();
    // Collects the ids in request order, repeating any id the request repeats, whatever each
    // creation did.
    QList<qint64> listedRoomIds;
    for (qint64 roomId : request().roomIds()) {
        relations->createUserToRoomRelation(
                persistent_data_entities::UserToRoomRelation(request().userId(), roomId, {}));
        listedRoomIds.append(roomId);
    }
    return new AddUserToPublicRoomsResponse(request().requestId(), ResponseError(), listedRoomIds);
}

} // namespace network_message_processor_impl
