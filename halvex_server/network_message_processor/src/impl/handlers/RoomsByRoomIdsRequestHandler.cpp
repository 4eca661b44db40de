/*
 * Answers a request for rooms by id with only the rooms the requester belongs to. The answer comes
 * either from the room answer cache or as the rooms plus all their memberships.
 */
#include "impl/handlers/RoomsByRoomIdsRequestHandler.h"

#include "impl/RoomAnswerCache.h"

#include "messages/rooms/RoomsByRoomIdsResponse.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "rooms/RoomSet.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace persistent_data_entities;

Response *RoomsByRoomIdsRequestHandler::handle()
{
    engine::UserToRoomRelationEngine *relations = engine()->userToRoomRelationEngine();
    // Intersecting with the requester's own room ids drops unknown and foreign ids alike. Asking
    // for 1, 2 and 3 while in rooms 2 and 3 yields rooms 2 and 3.
    const RoomSet rooms = engine()->roomEngine()
                                  ->roomsByRoomIds(request().roomIds())
                                  .subsetByRoomIds(relations->roomIdsByUserId(userId()));
    // Opening a room asks for that one room: the answer every member gets alike.
    if (rooms.size() == 1)
        return RoomAnswerCache::instance(engine())->answer(request().requestId(),
                                                           rooms.list().first().roomId());
    // Zero remaining rooms give a response with empty rooms and memberships.
    UserToRoomRelationList memberships;
    for (qint64 roomId : rooms.roomIds())
        memberships.append(relations->selectUserToRoomRelationsByRoomId(roomId));
    return new RoomsByRoomIdsResponse(request().requestId(), rooms, memberships);
}

} // namespace network_message_processor_impl
