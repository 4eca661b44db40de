#include "impl/relays/Relays.h"

#include "HalvexServer.h"
#include "RemoteControlAccessKeeper.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "TcpConnection.h"
#include "messages/connection/ServerErrorEvent.h"

namespace network_message_processor_impl {

void relay(const client_server_protocol::RemoteUserInputEvent &message, const RelayContext &from)
{
    // Only the controller's own input may steer a screen: anyone else naming
    // a granted user as the sender would take over that user's control.
    if (message.masterUserId() != from.session->userId()) {
        from.connection->sendToClient(client_server_protocol::ServerErrorEvent(
            QStringLiteral("session->userId() != event.masterUserId()")));
        return;
    }
    const halvex_server_core::TcpConnectionFinder finder(from.server);
    tcp_connection::TcpConnectionList receivers;
    for (halvex_server_core::UserSession *slaveSession :
         from.server->userSessionPool()->userSessionsByUserId(message.slaveUserId())) {
        if (slaveSession->remoteControlAccessKeeper()->isRemoteControlEnabled(
                message.masterUserId(), message.roomId()))
            receivers.append(finder.byUserSessionId(slaveSession->userSessionId()));
    }
    receivers.sendToAll(message);
}

} // namespace network_message_processor_impl
