#include "impl/handlers/SetPushNotificationEncryptionKeyRequestHandler.h"

#include "messages/sessions/SetPushNotificationEncryptionKeyResponse.h"

#include "UserSession.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetPushNotificationEncryptionKeyRequestHandler::handle()
{
    if (halvex_server_core::UserSession *session = userSession())
        session->setPushNotificationEncryptionKey(request().encryptionKey());
    return new SetPushNotificationEncryptionKeyResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
