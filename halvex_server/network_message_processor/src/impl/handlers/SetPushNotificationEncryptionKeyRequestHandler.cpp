#include "impl/handlers/SetPushNotificationEncryptionKeyRequestHandler.h"

#include "messages/sessions/SetPushNotificationEncryptionKeyResponse.h"

#include "PushNotificationSender.h"
#include "UserSession.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetPushNotificationEncryptionKeyRequestHandler::handle()
{
    const QByteArray &key = request().encryptionKey();
    // A key of another length encrypts nothing: the device would silently
    // get only the generic texts. An empty key is the device giving it up.
    if (!key.isEmpty() && key.size() != PushNotificationSender::EncryptionKeyBytes) {
        return new SetPushNotificationEncryptionKeyResponse(
            request().requestId(),
            ResponseError(QStringLiteral("The push notification encryption key must be %1 bytes "
                                         "long, not %2.")
                              .arg(PushNotificationSender::EncryptionKeyBytes)
                              .arg(key.size())));
    }
    if (halvex_server_core::UserSession *session = userSession())
        session->setPushNotificationEncryptionKey(key);
    return new SetPushNotificationEncryptionKeyResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
