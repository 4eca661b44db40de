/*
 * Trims and checks the requested name, takes the next room id, and stores a public room with a
 * single moderator relation for the requester. Success is judged by reading the room back, since
 * the result of createRoom is not used.
 */
#include "impl/handlers/CreatePublicRoomRequestHandler.h"

#include "messages/rooms/CreatePublicRoomResponse.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"

#include "prime/Clock.h"
#include "rooms/Room.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace persistent_data_entities;

Response *CreatePublicRoomRequestHandler::handle()
{
    // Example: "  Team  " is stored as "Team". A name of only spaces trims to empty and is refused
    // before any id is taken.
    const QString roomName = request().roomName().trimmed();
    if (roomName.isEmpty())
        return new CreatePublicRoomResponse(request().requestId(),
                                            ResponseError(QStringLiteral("Room name is empty.")), -1);
    engine::RoomEngine *rooms = engine()->roomEngine();
    const qint64 roomId = rooms->nextRoomId();
    const qint64 now = Clock::current().utcMillis();
    UserToRoomRelationProperties moderator;
    moderator.setModerator(true);
    rooms->createRoom(Room(roomId, RoomType::Public, roomName, RoomProperties(), now, now),
                      UserToRoomRelationList{UserToRoomRelation(userId(), roomId, moderator)});
    if (rooms->findRoomByRoomId(roomId).isNull())
        return new CreatePublicRoomResponse(
                request().requestId(), ResponseError(QStringLiteral("Cannot create room in database.")), -1);
    return new CreatePublicRoomResponse(request().requestId(), roomId);
}

} // namespace network_message_processor_impl
