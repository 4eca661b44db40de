#include "impl/relays/RemoteUserInputEventHandler.h"

#include "HalvexServer.h"
#include "RemoteControlAccessKeeper.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "messages/connection/ServerErrorEvent.h"

namespace network_message_processor_impl {

void RemoteUserInputEventHandler::handle(const MessageType &message,
                                         halvex_server_core::HalvexServer *server,
                                         halvex_server_core::UserSession *session,
                                         tcp_connection::TcpConnection *connection)
{
    // Only the controller's own input may steer a screen: anyone else naming
    // a granted user as the sender would take over that user's control.
    if (message.masterUserId() != session->userId()) {
        connection->sendToClient(client_server_protocol::ServerErrorEvent(
                QStringLiteral("session->userId() != event.masterUserId()")));
        return;
    }
    const halvex_server_core::TcpConnectionFinder finder(server);
    tcp_connection::TcpConnectionList receivers;
    for (halvex_server_core::UserSession *slaveSession :
         server->userSessionPool()->userSessionsByUserId(message.slaveUserId())) {
        if (slaveSession->remoteControlAccessKeeper()->isRemoteControlEnabled(
                    message.masterUserId(), message.roomId()))
            receivers.append(finder.byUserSessionId(slaveSession->userSessionId()));
    }
    receivers.sendToAll(message);
}

} // namespace network_message_processor_impl
