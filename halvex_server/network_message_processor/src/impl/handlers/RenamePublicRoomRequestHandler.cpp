/*
 * Renames a room by rebuilding it from its stored copy with the requested name; unknown room ids
 * get a not-found error.
 */
#include "impl/handlers/RenamePublicRoomRequestHandler.h"

#include "messages/rooms/RenamePublicRoomResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"

#include "prime/Clock.h"
#include "rooms/Room.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::Room;

Response *RenamePublicRoomRequestHandler::handle()
{
    const Room stored = engine()->roomEngine()->findRoomByRoomId(request().roomId());
    if (stored.isNull())
        return new RenamePublicRoomResponse(request().requestId(),
                                            ResponseError(engine::roomNotFoundText(request().roomId())));
    // Id, type, properties and creation time are kept. The name is used untrimmed and unchecked,
    // and the last-modified time becomes the current clock time.
    engine()->roomEngine()->updateRoom(Room(stored.roomId(), stored.roomType(), request().roomName(),
                                            stored.properties(), stored.createdUtcMillis(),
                                            Clock::current().utcMillis()));
    return new RenamePublicRoomResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
