/*
 * Replaces the personal room permissions stored on one user's relation to one room. The request is
 * refused when the user has no relation to that room.
 */
#include "impl/handlers/SetPersonalRoomPermissionsRequestHandler.h"

#include "messages/permissions/SetPersonalRoomPermissionsResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserToRoomRelationEngine.h"

#include "user_to_room_relations/UserToRoomRelation.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::UserToRoomRelation;

client_server_protocol::Response *SetPersonalRoomPermissionsRequestHandler::handle()
{
    engine::UserToRoomRelationEngine *relations = engine()->userToRoomRelationEngine();
    // The relation is looked up by the pair of user id and room id. A user with no relation to the
    // room gets the not-found text naming both ids.
    const UserToRoomRelation relation = relations->findUserToRoomRelationByUserIdAndRoomId(
            request().userId(), request().roomId());
    if (relation.isNull())
        return new SetPersonalRoomPermissionsResponse(
                request().requestId(),
                ResponseError(engine::userToRoomRelationNotFoundText(request().userId(),
                                                                     request().roomId())));
    // The other relation properties are copied as stored.
    persistent_data_entities::UserToRoomRelationProperties properties = relation.properties();
    properties.setPersonalRoomPermissions(request().personalRoomPermissions());
    // The relation is rebuilt from only its two ids and the edited properties.
    relations->updateUserToRoomRelation(
            UserToRoomRelation(relation.userId(), relation.roomId(), properties));
    return new SetPersonalRoomPermissionsResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
