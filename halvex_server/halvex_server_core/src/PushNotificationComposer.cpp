/*
 * Sends nudge pushes to the sessions of the targeted users in a room through the server's push
 * sender. sendNudge keeps the room's sessions that belong to a target user and hold a device
 * token. sendNudgeToSession builds one NudgePushNotification per session from its client type,
 * token, signing flag and encryption key.
 */
#include "PushNotificationComposer.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "NudgePushNotification.h"
#include "PushNotificationSender.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

#include <QSet>

namespace halvex_server_core {

PushNotificationComposer::PushNotificationComposer(HalvexServer *server)
    : m_server(server)
{
}

void PushNotificationComposer::sendNudge(qint64 roomId, qint64 senderUserId,
                                         const QList<qint64> &targetUserIds)
{
    // An empty target list or a server without a push sender returns before the room's sessions
    // are read.
    if (targetUserIds.isEmpty() || !m_server->pushNotificationSender())
        return;
    // A set gives constant-time membership checks per session and ignores repeated target ids.
    const QSet<qint64> targets(targetUserIds.cbegin(), targetUserIds.cend());
    for (const UserSession *session :
         m_server->userSessionPool()->userSessionsByRoomIds({roomId})) {
        if (!session->clientDeviceToken().isEmpty() && targets.contains(session->userId()))
            sendNudgeToSession(roomId, senderUserId, session);
    }
}

void PushNotificationComposer::sendNudgeToSession(qint64 roomId, qint64 senderUserId,
                                                  const UserSession *session)
{
    PushNotificationSender *sender = m_server->pushNotificationSender();
    // Checked again because this method is public and may be called without sendNudge.
    if (!sender)
        return;
    engine::Engine *engine = m_server->engine();
    sender->sendNudgePushNotification(
        NudgePushNotification::create(session->clientType(), engine, session->clientDeviceToken(),
                                      engine->serverPropertyEngine()->serverId(), senderUserId,
                                      roomId, session->isClientSignedByProductionCertificate(),
                                      session->pushNotificationEncryptionKey()));
}

} // namespace halvex_server_core
