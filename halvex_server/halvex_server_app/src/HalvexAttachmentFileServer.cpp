/*
 * Forwards each query of the attachment file storage to the held server: the server object, the
 * attachments folder from its settings, and its engine. A room message is sent to all the
 * connections that a TcpConnectionFinder finds for the room's members.
 */
#include "HalvexAttachmentFileServer.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"

HalvexAttachmentFileServer::HalvexAttachmentFileServer(halvex_server_core::HalvexServer *server)
    : m_server(server)
{
}

QObject *HalvexAttachmentFileServer::serverObject()
{
    return m_server;
}

QString HalvexAttachmentFileServer::attachmentsDirPath() const
{
    return m_server->settings().attachmentsDirPath();
}

engine::Engine *HalvexAttachmentFileServer::engine() const
{
    return m_server->engine();
}

void HalvexAttachmentFileServer::sendToRoomMembers(
    qint64 roomId, const client_server_protocol::NetworkMessage &message)
{
    halvex_server_core::TcpConnectionFinder(m_server).ofRoomMembers(roomId).sendToAll(message);
}
