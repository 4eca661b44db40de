#pragma once

#include "RequestHandler.h"

#include "messages/sessions/SetPushNotificationEncryptionKeyRequest.h"

namespace network_message_processor_impl {

// Keeps the key with which pushes to the session's phone are encrypted; a
// key that is neither empty nor 32 bytes is refused with an error and the
// stored one stays.
class SetPushNotificationEncryptionKeyRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetPushNotificationEncryptionKeyRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
