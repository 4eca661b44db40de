/*
 * Builds a new public room from the membership of an existing room. Each relation of the source is
 * copied onto a fresh room id with the same properties, and the requester's copy is made
 * moderator. The room and all copied relations are then stored in one createRoom call. A missing
 * source room, or one with no relations, is answered with an error and room id -1.
 */
#include "impl/handlers/ClonePublicRoomRequestHandler.h"

#include "messages/rooms/ClonePublicRoomResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "prime/Clock.h"
#include "rooms/Room.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::Room;
using persistent_data_entities::UserToRoomRelation;
using persistent_data_entities::UserToRoomRelationList;

client_server_protocol::Response *ClonePublicRoomRequestHandler::handle()
{
    engine::RoomEngine *rooms = engine()->roomEngine();
    const qint64 sourceRoomId = request().roomIdToBeCloned();
    if (rooms->findRoomByRoomId(sourceRoomId).isNull())
        return new ClonePublicRoomResponse(request().requestId(),
                                           ResponseError(engine::roomNotFoundText(sourceRoomId)), -1);
    // The id is taken before the relations are built, because each copied relation must name the
    // new room.
    const qint64 clonedRoomId = rooms->nextRoomId();
    UserToRoomRelationList relations;
    for (const UserToRoomRelation &relation :
         engine()->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(sourceRoomId)) {
        persistent_data_entities::UserToRoomRelationProperties properties = relation.properties();
        // Only the requester gains moderator rights; other members keep the flag they had. A
        // requester who is not a member of the source room gets no relation at all.
        if (relation.userId() == userId())
            properties.setModerator(true);
        relations.append(UserToRoomRelation(relation.userId(), clonedRoomId, properties));
    }
    // The engine refuses a room without members and says nothing back: a new
    // id in the answer would name a room that does not exist.
    if (relations.isEmpty())
        return new ClonePublicRoomResponse(
                request().requestId(),
                ResponseError(QStringLiteral("Room without members cannot be cloned: roomId=")
                              + QString::number(sourceRoomId) + QLatin1Char('.')),
                -1);
    // Creation and last-modified times are set to the same instant. The new room starts with empty
    // properties ({}), whatever the source room had.
    const qint64 now = Clock::current().utcMillis();
    rooms->createRoom(Room(clonedRoomId, persistent_data_entities::RoomType::Public,
                           request().clonedRoomName(), {}, now, now),
                      relations);
    return new ClonePublicRoomResponse(request().requestId(), ResponseError(), clonedRoomId);
}

} // namespace network_message_processor_impl
