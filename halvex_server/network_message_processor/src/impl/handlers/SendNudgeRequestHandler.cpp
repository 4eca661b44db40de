#include "impl/handlers/SendNudgeRequestHandler.h"

#include "messages/calls/SendNudgeResponse.h"
#include "messages/presence/NudgeEvent.h"

#include "PushNotificationComposer.h"
#include "TcpConnectionFinder.h"

#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "TcpConnectionList.h"

#include <QSet>

namespace network_message_processor_impl {

using namespace client_server_protocol;

// Names outside the room are passed over, and a name given twice nudges
// once: the room's members, not the peer's list, bound what is sent. Phones
// of the nudged get a push besides the in-app event.
Response *SendNudgeRequestHandler::handle()
{
    const qint64 roomId = request().roomId();
    const QSet<qint64> named(request().userIds().cbegin(), request().userIds().cend());
    QList<qint64> nudgedIds = engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId);
    nudgedIds.removeIf([&named](qint64 memberId) { return !named.contains(memberId); });
    halvex_server_core::TcpConnectionFinder(server()).ofUsers(nudgedIds).sendToAll(
            NudgeEvent(roomId, userId()));
    halvex_server_core::PushNotificationComposer(server()).sendNudge(roomId, userId(), nudgedIds);
    return new SendNudgeResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
