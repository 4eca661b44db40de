#pragma once

#include "RequestHandler.h"

#include "messages/sessions/SetPushNotificationEncryptionKeyRequest.h"

namespace network_message_processor_impl {

// Keeps the key with which pushes to the session's phone are encrypted.
class SetPushNotificationEncryptionKeyRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetPushNotificationEncryptionKeyRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
