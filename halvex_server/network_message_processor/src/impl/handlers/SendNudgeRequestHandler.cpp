#include "impl/handlers/SendNudgeRequestHandler.h"

#include "messages/calls/SendNudgeResponse.h"
#include "messages/presence/NudgeEvent.h"

#include "TcpConnectionFinder.h"

#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "TcpConnectionList.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

// Names outside the room are passed over.
Response *SendNudgeRequestHandler::handle()
{
    const qint64 roomId = request().roomId();
    const QList<qint64> memberIds = engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId);
    const NudgeEvent nudge(roomId, userId());
    const halvex_server_core::TcpConnectionFinder finder(server());
    for (qint64 targetId : request().userIds())
        if (memberIds.contains(targetId))
            finder.ofUser(targetId).sendToAll(nudge);
    return new SendNudgeResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
