#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetPushNotificationEncryptionKeyRequest.
class SetPushNotificationEncryptionKeyResponse
    : public ResponseMessage<SetPushNotificationEncryptionKeyResponse,
                             NetworkMessageType::SetPushNotificationEncryptionKeyResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
