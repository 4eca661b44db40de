/*
 * Changes one boolean setting of a user's relation to a room. It applies a pointer-to-member
 * setter to a copy of the relation's properties and stores the relation again under the same ids.
 */
#include "impl/handlers/RoomRelationFlagRequestHandler.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserToRoomRelationEngine.h"

#include "user_to_room_relations/UserToRoomRelation.h"

namespace network_message_processor_impl {

using persistent_data_entities::UserToRoomRelation;

client_server_protocol::ResponseError setRoomRelationFlag(engine::Engine *engine, qint64 memberId,
                                                          qint64 roomId, RoomRelationFlagSetter setter,
                                                          bool value)
{
    engine::UserToRoomRelationEngine *relations = engine->userToRoomRelationEngine();
    const UserToRoomRelation stored = relations->findUserToRoomRelationByUserIdAndRoomId(memberId, roomId);
    // An absent relation is reported as an error naming the member and the room, and nothing is
    // written.
    if (stored.isNull())
        return client_server_protocol::ResponseError(engine::userToRoomRelationNotFoundText(memberId, roomId));
    persistent_data_entities::UserToRoomRelationProperties properties = stored.properties();
    (properties.*setter)(value);
    // The write happens even when the flag already had the requested value.
    relations->updateUserToRoomRelation(UserToRoomRelation(memberId, roomId, properties));
    return client_server_protocol::ResponseError();
}

} // namespace network_message_processor_impl
