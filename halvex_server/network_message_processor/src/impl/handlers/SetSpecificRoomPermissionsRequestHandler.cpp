/*
 * Rewrites one room's specific permissions. The handler looks the room up and changes only that
 * part of a copy of its properties. It then stores a new Room built from the stored fields, the
 * edited properties and the current time. An unknown room id is answered with an error, and
 * nothing is written.
 */
#include "impl/handlers/SetSpecificRoomPermissionsRequestHandler.h"

#include "messages/permissions/SetSpecificRoomPermissionsResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"

#include "prime/Clock.h"
#include "rooms/Room.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::Room;

client_server_protocol::Response *SetSpecificRoomPermissionsRequestHandler::handle()
{
    const Room room = engine()->roomEngine()->findRoomByRoomId(request().roomId());
    // A null room means no room has the requested id, so the error text names that id and the
    // update is skipped.
    if (room.isNull())
        return new SetSpecificRoomPermissionsResponse(
                request().requestId(), ResponseError(engine::roomNotFoundText(request().roomId())));
    persistent_data_entities::RoomProperties properties = room.properties();
    properties.setSpecificRoomPermissions(request().specificRoomPermissions());
    // Id, type, name and creation time are carried over unchanged, while the last-modified time
    // becomes the clock's current time.
    engine()->roomEngine()->updateRoom(Room(room.roomId(), room.roomType(), room.roomName(),
                                            properties, room.createdUtcMillis(),
                                            Clock::current().utcMillis()));
    return new SetSpecificRoomPermissionsResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
