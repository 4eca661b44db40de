#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A still camera image of a user, relayed to the users around him; only its
// size is ever printed.
class CameraSnapshotBroadcast
    : public NotificationMessage<
          CameraSnapshotBroadcast, NetworkMessageType::CameraSnapshotBroadcast,
          Field<"m_userId", Int64Entry>, Field<"m_cameraSnapshotImageData", BytesEntry, AsSize>>
{
public:
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    QByteArray cameraSnapshotImageData() const { return value<"m_cameraSnapshotImageData">(); }
};

} // namespace client_server_protocol
