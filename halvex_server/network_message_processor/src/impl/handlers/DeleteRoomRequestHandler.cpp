/*
 * Deletes a room by id for the requester and logs the deletion with the requester's user name.
 */
#include "impl/handlers/DeleteRoomRequestHandler.h"

#include "messages/rooms/DeleteRoomResponse.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/UserEngine.h"

#include "rooms/Room.h"
#include "users/User.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *DeleteRoomRequestHandler::handle()
{
    const qint64 roomId = request().roomId();
    // An unknown room id is answered with a not-found error instead of a delete.
    if (engine()->roomEngine()->findRoomByRoomId(roomId).isNull())
        return new DeleteRoomResponse(request().requestId(), ResponseError(engine::roomNotFoundText(roomId)));
    engine()->roomEngine()->deleteRoom(roomId);
    // The user name is looked up by the requester's id just for this log line.
    qDebug().noquote() << QStringLiteral("Room Deleted, room ID: '%1', user '%2'")
                                  .arg(roomId)
                                  .arg(engine()->userEngine()->findUserByUserId(userId()).userName());
    return new DeleteRoomResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
