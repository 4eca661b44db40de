#pragma once

#include "attachment_file_storage/AttachmentFileServer.h"

namespace halvex_server_core {
class HalvexServer;
}

// The running server as the attachment files see it: its attachments
// folder, its engine, and the handshaken connections of a room's members.
// The attachment file storage lives as a child of the server itself.
class HalvexAttachmentFileServer : public attachment_file_storage::AttachmentFileServer
{
public:
    // The server is not owned and must outlive this object.
    explicit HalvexAttachmentFileServer(halvex_server_core::HalvexServer *server);

    QObject *serverObject() override;
    QString attachmentsDirPath() const override;
    engine::Engine *engine() const override;
    void sendToRoomMembers(qint64 roomId,
                           const client_server_protocol::NetworkMessage &message) override;

private:
    halvex_server_core::HalvexServer *m_server;
};
