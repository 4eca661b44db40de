#include "impl/relays/Relays.h"

#include "TcpConnectionFinder.h"
#include "UserSession.h"

namespace network_message_processor_impl {

void relay(const client_server_protocol::TypingStateBroadcast &message, const RelayContext &from)
{
    tcp_connection::TcpConnectionList receivers
        = halvex_server_core::TcpConnectionFinder(from.server).ofRoomMembers(message.roomId());
    receivers.removeAllByUserSessionId(from.session->userSessionId());
    // The permission covered the sender writing in the room, not the name
    // the client put in: the others see who really types.
    receivers.sendToAll(client_server_protocol::TypingStateBroadcast(
        from.session->userId(), message.roomId(), message.isTyping(),
        message.editingTextMessageId()));
}

} // namespace network_message_processor_impl
