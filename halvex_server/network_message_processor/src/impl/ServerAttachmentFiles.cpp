/*
 * Adapts a running HalvexServer to the AttachmentFileServer interface that the attachment file
 * storage needs. storageOf() finds or creates one adapter as a direct child of the server and gets
 * the storage through it. The overrides give the storage the server object, its settings'
 * attachments folder, its engine and a way to send a message to a room's members.
 */
#include "impl/ServerAttachmentFiles.h"

#include "HalvexServer.h"
#include "HalvexServerSettings.h"
#include "TcpConnectionFinder.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

namespace network_message_processor_impl {

ServerAttachmentFiles::ServerAttachmentFiles(halvex_server_core::HalvexServer *server)
    : QObject(server)
    , m_server(server)
{
}

attachment_file_storage::AttachmentFileStorage *
ServerAttachmentFiles::storageOf(halvex_server_core::HalvexServer *server)
{
    // Searching direct children first means repeated calls reuse one adapter per server.
    auto *files = server->findChild<ServerAttachmentFiles *>(QString(), Qt::FindDirectChildrenOnly);
    if (!files)
        files = new ServerAttachmentFiles(server);
    // The adapter, not the server itself, is what gets passed to the storage.
    return attachment_file_storage::AttachmentFileStorage::instance(files);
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
    // Sends to whatever connections TcpConnectionFinder reports as belonging to the room's members
    // at that moment.
    halvex_server_core::TcpConnectionFinder(m_server).ofRoomMembers(roomId).sendToAll(message);
}

} // namespace network_message_processor_impl
