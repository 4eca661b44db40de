/*
 * Looks up the private room of the requester and the other user. If there is none, it asks the
 * room engine to create one and reads it back to learn its id. Otherwise it brings back the
 * requester's archived membership. Every failure path answers with an error and room id -1.
 */
#include "impl/handlers/CreatePrivateRoomRequestHandler.h"

#include "messages/rooms/CreatePrivateRoomResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "rooms/Room.h"
#include "user_to_room_relations/UserToRoomRelation.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::Room;
using persistent_data_entities::UserToRoomRelation;

// A room that the engine did not create is a failure, not room 0.
Response *CreatePrivateRoomRequestHandler::handle()
{
    const qint64 otherUserId = request().userId();
    engine::RoomEngine *rooms = engine()->roomEngine();
    // Example: user 5 asking for user 9 first looks for a room of 5 and 9; a new room is created
    // only when none is found.
    const Room existing = rooms->findPrivateRoomByUserIds(userId(), otherUserId);
    if (existing.isNull()) {
        rooms->createPrivateRoom(userId(), otherUserId);
        // The result of createPrivateRoom is not used here, so the room is looked up again to
        // learn whether it exists and what its id is.
        const Room created = rooms->findPrivateRoomByUserIds(userId(), otherUserId);
        if (created.isNull())
            return new CreatePrivateRoomResponse(
                    request().requestId(),
                    ResponseError(QStringLiteral("Cannot create private room with userId=")
                                  + QString::number(otherUserId) + QLatin1Char('.')),
                    -1);
        return new CreatePrivateRoomResponse(request().requestId(), created.roomId());
    }
    engine::UserToRoomRelationEngine *relations = engine()->userToRoomRelationEngine();
    const UserToRoomRelation relation
            = relations->findUserToRoomRelationByUserIdAndRoomId(userId(), existing.roomId());
    if (relation.isNull())
        return new CreatePrivateRoomResponse(
                request().requestId(),
                ResponseError(engine::userToRoomRelationNotFoundText(userId(), existing.roomId())), -1);
    // An existing room is handed back only if the requester had archived it. An active membership
    // is refused.
    if (!relation.properties().isArchived())
        return new CreatePrivateRoomResponse(
                request().requestId(),
                ResponseError(QStringLiteral("UserToRoomRelationState::Abandoned expected")), -1);
    // The relation is replaced with default-constructed properties, so none of the requester's
    // earlier personal settings are kept, the archived one among them.
    relations->updateUserToRoomRelation(UserToRoomRelation(userId(), existing.roomId(), {}));
    return new CreatePrivateRoomResponse(request().requestId(), existing.roomId());
}

} // namespace network_message_processor_impl
