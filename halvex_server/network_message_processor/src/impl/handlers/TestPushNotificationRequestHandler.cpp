/*
 * Sends a fixed test text message push to the sessions chosen by the request. These are either the
 * requester's own sessions or all sessions in the pool. Sessions without a client device token are
 * skipped. The answer never carries an error, even when no push sender exists.
 */
#include "impl/handlers/TestPushNotificationRequestHandler.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "PushNotificationSender.h"
#include "TextMessagePushNotification.h"

#include "messages/server_administration/TestPushNotificationResponse.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;
using halvex_server_core::UserSession;

client_server_protocol::Response *TestPushNotificationRequestHandler::handle()
{
    // The success response is made up front and returned on every path, including when nothing is
    // sent.
    auto *response = new TestPushNotificationResponse(request().requestId(), ResponseError());
    PushNotificationSender *sender = server()->pushNotificationSender();
    // Without a sender, the request only logs a warning and still succeeds.
    if (!sender) {
        qWarning() << "No push notification sender; the test push is not sent";
        return response;
    }
    const halvex_server_core::UserSessionPool *pool = server()->userSessionPool();
    // SenderOnly limits the pushes to the requester's sessions, and any other target uses every
    // session in the pool.
    const QList<UserSession *> sessions = request().target() == TestPushNotificationRequest::SenderOnly
            ? pool->userSessionsByUserId(userId())
            : pool->allUserSessions();
    const QByteArray serverId = engine()->serverPropertyEngine()->serverId();
    for (const UserSession *session : sessions) {
        // A session without a device token cannot receive a push, so it is skipped.
        if (session->clientDeviceToken().isEmpty())
            continue;
        // Each push carries the session's client type, token, certificate flag and encryption key,
        // together with this server's id and fixed test texts.
        sender->sendTextMessagePushNotification(TextMessagePushNotification(
                session->clientType(), QStringLiteral("Test Notification"),
                QStringLiteral("This is test push notification"), session->clientDeviceToken(), 0,
                serverId, -1, -1, -1, session->isClientSignedByProductionCertificate(),
                session->pushNotificationEncryptionKey()));
    }
    return response;
}

} // namespace network_message_processor_impl
