/*
 * Adapts a HalvexServer to the AttachmentFileServer interface. Each accessor forwards to the
 * server's settings or engine, and room messages go out through a fresh TcpConnectionFinder. of()
 * reuses the existing adapter before making one, and the constructor is private, so each server
 * gets its adapter only through of().
 */
#include "ServerAttachmentFiles.h"

#include "HalvexServer.h"
#include "HalvexServerSettings.h"
#include "TcpConnectionFinder.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

namespace halvex_server_core {

ServerAttachmentFiles::ServerAttachmentFiles(HalvexServer *server)
    : QObject(server)
    , m_server(server)
{
}

ServerAttachmentFiles *ServerAttachmentFiles::of(HalvexServer *server)
{
    // Only direct children are searched. The constructor makes the adapter a direct child of the
    // server, so a second call finds the first one.
    auto *files = server->findChild<ServerAttachmentFiles *>(QString(), Qt::FindDirectChildrenOnly);
    return files ? files : new ServerAttachmentFiles(server);
}

attachment_file_storage::AttachmentFileStorage *
ServerAttachmentFiles::storageOf(HalvexServer *server)
{
    // The storage is asked for with the adapter, not with the server object itself.
    return attachment_file_storage::AttachmentFileStorage::instance(of(server));
}

QObject *ServerAttachmentFiles::serverObject()
{
    return m_server;
}

QString ServerAttachmentFiles::attachmentsDirPath() const
{
    return m_server->settings().attachmentsDirPath();
}

engine::Engine *ServerAttachmentFiles::engine() const
{
    return m_server->engine();
}

void ServerAttachmentFiles::sendToRoomMembers(qint64 roomId,
                                              const client_server_protocol::NetworkMessage &message)
{
    // Members and their connections are looked up again on each call. Each member session
    // contributes at most its first connection.
    TcpConnectionFinder(m_server).ofRoomMembers(roomId).sendToAll(message);
}

} // namespace halvex_server_core

#include "moc_ServerAttachmentFiles.cpp"
