#pragma once

#include "attachment_file_storage/AttachmentFileServer.h"

#include <QObject>

namespace attachment_file_storage {
class AttachmentFileStorage;
}

namespace halvex_server_core {

class HalvexServer;

// The running server as the attachment files see it: its attachments folder,
// its engine and the handshaken connections of a room's members. One lives
// as a child of each server, made on first use; main thread only.
class ServerAttachmentFiles : public QObject, public attachment_file_storage::AttachmentFileServer
{
    Q_OBJECT

public:
    // The server as the attachment files see it, made on first use.
    static ServerAttachmentFiles *of(HalvexServer *server);
    // The server's attachment file storage, shared with whoever else asks
    // for the storage of the same server object.
    static attachment_file_storage::AttachmentFileStorage *
    storageOf(HalvexServer *server);

    QObject *serverObject() override;
    QString attachmentsDirPath() const override;
    engine::Engine *engine() const override;
    void sendToRoomMembers(qint64 roomId,
                           const client_server_protocol::NetworkMessage &message) override;

private:
    explicit ServerAttachmentFiles(HalvexServer *server);

    HalvexServer *m_server;
};

} // namespace halvex_server_core
