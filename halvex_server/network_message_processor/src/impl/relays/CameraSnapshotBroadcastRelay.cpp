/*
 * Forwards a camera snapshot to the connections of users who share a room with the sender. It
 * first checks that the snapshot names the sender.
 */
#include "impl/relays/Relays.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"

#include "TcpConnection.h"
#include "engine/Engine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "messages/connection/ServerErrorEvent.h"

namespace network_message_processor_impl {

void relay(const client_server_protocol::CameraSnapshotBroadcast &message, const RelayContext &from)
{
    // A mismatched user id gets a ServerErrorEvent on the sending connection, and nothing is
    // relayed.
    if (message.userId() != from.session->userId()) {
        from.connection->sendToClient(client_server_protocol::ServerErrorEvent(
            QStringLiteral("session->userId() != broadcast.userId()")));
        return;
    }
    const auto userIds = from.server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(
        from.session->userId());
    // The ids from userIdsByMutualRooms are copied into a QList because ofUsers takes one.
    halvex_server_core::TcpConnectionFinder(from.server)
        .ofUsers(QList<qint64>(userIds.begin(), userIds.end()))
        .sendToAll(message);
}

} // namespace network_message_processor_impl
