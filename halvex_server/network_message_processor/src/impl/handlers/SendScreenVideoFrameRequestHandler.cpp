/*
 * Relays a screen-sharing frame to the connections of the room's members, tagged with the room and
 * the sender's user id.
 */
#include "impl/handlers/SendScreenVideoFrameRequestHandler.h"

#include "messages/screen_sharing/ScreenVideoFrameEvent.h"
#include "messages/screen_sharing/SendScreenVideoFrameResponse.h"

#include "TcpConnectionFinder.h"
#include "UserSession.h"

#include "TcpConnectionList.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

// The sender's other sessions see his screen too; the sending one only with
// its echo on.
Response *SendScreenVideoFrameRequestHandler::handle()
{
    // Without a user session the frame is dropped, yet the request is still answered with success.
    if (const halvex_server_core::UserSession *session = userSession()) {
        const qint64 roomId = request().roomId();
        tcp_connection::TcpConnectionList targets
                = halvex_server_core::TcpConnectionFinder(server()).ofRoomMembers(roomId);
        // Removal is by session id, so all connections of that one session drop out together.
        if (!session->userSessionSettings().isScreenSharingEchoEnabled())
            targets.removeAllByUserSessionId(session->userSessionId());
        targets.sendToAll(ScreenVideoFrameEvent(roomId, session->userId(), request().screenVideoFrameData()));
    }
    return new SendScreenVideoFrameResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
