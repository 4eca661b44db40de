#include "impl/relays/CameraSnapshotBroadcastHandler.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"

#include "TcpConnection.h"
#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "messages/connection/ServerErrorEvent.h"

namespace network_message_processor_impl {

void CameraSnapshotBroadcastHandler::handle(const MessageType &message,
                                            halvex_server_core::HalvexServer *server,
                                            halvex_server_core::UserSession *session,
                                            tcp_connection::TcpConnection *connection)
{
    if (message.userId() != session->userId()) {
        connection->sendToClient(client_server_protocol::ServerErrorEvent(
                QStringLiteral("session->userId() != broadcast.userId()")));
        return;
    }
    const auto userIds = server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(
            session->userId());
    halvex_server_core::TcpConnectionFinder(server)
            .ofUsers(QList<qint64>(userIds.begin(), userIds.end()))
            .sendToAll(message);
}

} // namespace network_message_processor_impl
