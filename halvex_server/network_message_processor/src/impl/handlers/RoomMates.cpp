/*
 * Finds who shares a room with a user and, through the session pool, the sessions of those users.
 */
#include "impl/handlers/RoomMates.h"

#include "HalvexServer.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"

namespace network_message_processor_impl {

QList<qint64> roomMateIds(engine::Engine *engine, qint64 userId)
{
    engine::UserToRoomRelationEngine *relations = engine->userToRoomRelationEngine();
    // A user in no room gets an empty list at once, without running the mutual-rooms query.
    if (relations->roomIdsByUserId(userId).isEmpty())
        return {};
    return relations->userIdsByMutualRooms(userId).list();
}

QList<halvex_server_core::UserSession *> roomMateSessions(halvex_server_core::HalvexServer *server,
                                                          qint64 userId)
{
    return server->userSessionPool()->userSessionsByUserIds(roomMateIds(server->engine(), userId));
}

} // namespace network_message_processor_impl
