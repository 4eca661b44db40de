#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The key with which push contents are encrypted for this device; the text
// form shows only its size.
class SetPushNotificationEncryptionKeyRequest
    : public RequestMessage<SetPushNotificationEncryptionKeyRequest,
                            NetworkMessageType::SetPushNotificationEncryptionKeyRequest,
                            Field<"m_encryptionKey", BytesEntry, AsSize, Secret>>
{
public:
    using Message::Message;
    QByteArray encryptionKey() const { return value<"m_encryptionKey">(); }
};

} // namespace client_server_protocol
