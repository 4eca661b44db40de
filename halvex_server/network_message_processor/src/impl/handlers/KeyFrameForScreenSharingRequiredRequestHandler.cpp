/*
 * Asks a screen publisher for a key frame by sending an event to every connection of that user. It
 * does so only when the engine lists the publisher among the room's members. Otherwise the
 * requester gets an error naming the room, and nothing is sent.
 */
#include "impl/handlers/KeyFrameForScreenSharingRequiredRequestHandler.h"

#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredEvent.h"
#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredResponse.h"

#include "TcpConnectionFinder.h"

#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "TcpConnectionList.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *KeyFrameForScreenSharingRequiredRequestHandler::handle()
{
    const qint64 roomId = request().roomId();
    const qint64 publisherId = request().screenPublisherUserId();
    // The check is on the named publisher's membership in the given room, taken from the engine's
    // relations.
    if (!engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId).contains(publisherId))
        return new KeyFrameForScreenSharingRequiredResponse(
                request().requestId(),
                ResponseError(QStringLiteral("The screen publisher is no member of roomId=")
                              + QString::number(roomId) + QLatin1Char('.')));
    // The event carries only the room id and goes to all of the publisher's connections.
    halvex_server_core::TcpConnectionFinder(server()).ofUser(publisherId).sendToAll(
            KeyFrameForScreenSharingRequiredEvent(roomId));
    return new KeyFrameForScreenSharingRequiredResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
