#include "impl/relays/TypingStateBroadcastHandler.h"

#include "TcpConnectionFinder.h"
#include "UserSession.h"

namespace network_message_processor_impl {

void TypingStateBroadcastHandler::handle(const MessageType &message,
                                         halvex_server_core::HalvexServer *server,
                                         halvex_server_core::UserSession *session,
                                         tcp_connection::TcpConnection *)
{
    tcp_connection::TcpConnectionList receivers
            = halvex_server_core::TcpConnectionFinder(server).ofRoomMembers(message.roomId());
    receivers.removeAllByUserSessionId(session->userSessionId());
    // The permission covered the sender writing in the room, not the name
    // the client put in: the others see who really types.
    receivers.sendToAll(MessageType(session->userId(), message.roomId(), message.isTyping(),
                                    message.editingTextMessageId()));
}

} // namespace network_message_processor_impl
