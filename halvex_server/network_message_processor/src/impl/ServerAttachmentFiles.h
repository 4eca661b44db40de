#pragma once

#include "attachment_file_storage/AttachmentFileServer.h"

#include <QObject>

namespace attachment_file_storage {
class AttachmentFileStorage;
}

namespace halvex_server_core {
class HalvexServer;
}

namespace network_message_processor_impl {

// The running server as the attachment files see it: its attachments folder,
// its engine and the handshaken connections of a room's members. One lives
// as a child of each server, made on first use; main thread only.
class ServerAttachmentFiles : public QObject, public attachment_file_storage::AttachmentFileServer
{
    Q_OBJECT

public:
    // The server's attachment file storage, shared with whoever else asks
    // for the storage of the same server object.
    static attachment_file_storage::AttachmentFileStorage *
    storageOf(halvex_server_core::HalvexServer *server);

    QObject *serverObject() override;
    QString attachmentsDirPath() const override;
    engine::Engine *engine() const override;
    void sendToRoomMembers(qint64 roomId,
                           const client_server_protocol::NetworkMessage &message) override;

private:
    explicit ServerAttachmentFiles(halvex_server_core::HalvexServer *server);

    halvex_server_core::HalvexServer *m_server;
};

} // namespace network_message_processor_impl
