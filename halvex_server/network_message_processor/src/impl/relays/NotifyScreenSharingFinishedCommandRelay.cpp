/*
 * Clears the sender session's remote-control grants for the room. It then sends a
 * ScreenSharingFinishedEvent to the connections of the room's members.
 */
#include "impl/relays/Relays.h"

#include "RemoteControlAccessKeeper.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"

#include "messages/calls/ScreenSharingFinishedEvent.h"

namespace network_message_processor_impl {

void relay(const client_server_protocol::NotifyScreenSharingFinishedCommand &message,
           const RelayContext &from)
{
    from.session->remoteControlAccessKeeper()->resetRoom(message.roomId());
    tcp_connection::TcpConnectionList receivers
        = halvex_server_core::TcpConnectionFinder(from.server).ofRoomMembers(message.roomId());
    // The sending session gets the event only when screen sharing echo is on in its settings.
    // Other sessions of the same user are kept either way, since removal goes by session id.
    if (!from.session->userSessionSettings().isScreenSharingEchoEnabled())
        receivers.removeAllByUserSessionId(from.session->userSessionId());
    receivers.sendToAll(client_server_protocol::ScreenSharingFinishedEvent(message.roomId(),
                                                                           from.session->userId()));
}

} // namespace network_message_processor_impl
