#include "impl/relays/NotifyScreenSharingFinishedCommandHandler.h"

#include "RemoteControlAccessKeeper.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"

#include "messages/calls/ScreenSharingFinishedEvent.h"

namespace network_message_processor_impl {

void NotifyScreenSharingFinishedCommandHandler::handle(const MessageType &message,
                                                       halvex_server_core::HalvexServer *server,
                                                       halvex_server_core::UserSession *session,
                                                       tcp_connection::TcpConnection *)
{
    session->remoteControlAccessKeeper()->resetRoom(message.roomId());
    tcp_connection::TcpConnectionList receivers
            = halvex_server_core::TcpConnectionFinder(server).ofRoomMembers(message.roomId());
    if (!session->userSessionSettings().isScreenSharingEchoEnabled())
        receivers.removeAllByUserSessionId(session->userSessionId());
    receivers.sendToAll(
            client_server_protocol::ScreenSharingFinishedEvent(message.roomId(), session->userId()));
}

} // namespace network_message_processor_impl
