#pragma once

#include <QString>

class QObject;

namespace client_server_protocol {
class NetworkMessage;
}

namespace engine {
class Engine;
}

namespace attachment_file_storage {

// What the attachment files need of the server they belong to: where the
// files lie, the engine, and a way to reach the members of a room. The server
// object implements it; the storage and the upload progress sender live as
// its children, one of each per server. Main thread only.
class AttachmentFileServer
{
public:
    virtual ~AttachmentFileServer() = default;

    // The server object itself, parent of the storage and the progress sender.
    virtual QObject *serverObject() = 0;
    // Absolute, and used exactly as given: nothing is normalised.
    virtual QString attachmentsDirPath() const = 0;
    virtual engine::Engine *engine() const = 0;
    // A copy of the message to every connection of the room's members that
    // has completed its handshake.
    virtual void sendToRoomMembers(qint64 roomId,
                                   const client_server_protocol::NetworkMessage &message)
        = 0;
};

} // namespace attachment_file_storage
