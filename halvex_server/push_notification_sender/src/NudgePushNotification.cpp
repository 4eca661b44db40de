/*
 * Builds nudge push records, each for one session. create turns the nudging user's id into a title
 * and a body, so the record's texts are fixed when it is built.
 */
#include "NudgePushNotification.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "users/User.h"

// Stores each argument as given; only create derives the body from the title.
NudgePushNotification::NudgePushNotification(persistent_data_entities::ClientType clientType,
                                             const QString &title, const QString &body,
                                             const QString &deviceToken, const QByteArray &serverId,
                                             qint64 userId, qint64 roomId,
                                             bool isClientSignedByProductionCertificate,
                                             const QByteArray &pushNotificationEncryptionKey)
    : m_clientType(clientType)
    , m_title(title)
    , m_body(body)
    , m_deviceToken(deviceToken)
    , m_serverId(serverId)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
{
}

// Unlike the call push, the server id comes in as an argument and is not read from the engine.
NudgePushNotification NudgePushNotification::create(
    persistent_data_entities::ClientType clientType, engine::Engine *engine,
    const QString &deviceToken, const QByteArray &serverId, qint64 userId, qint64 roomId,
    bool isClientSignedByProductionCertificate, const QByteArray &pushNotificationEncryptionKey)
{
    const persistent_data_entities::User user = engine->userEngine()->findUserByUserId(userId);
    // A user named Ann gives the title "Ann" and the body "Ann is calling you". A user not found
    // gives "Unknown User is calling you".
    const QString title = user.isNull() ? QStringLiteral("Unknown User") : user.displayName();
    return NudgePushNotification(
        clientType, title, title + QStringLiteral(" is calling you"), deviceToken, serverId, userId,
        roomId, isClientSignedByProductionCertificate, pushNotificationEncryptionKey);
}
