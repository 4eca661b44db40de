/*
 * Builds incoming-call push records, each for one session of the callee. The constructor stores
 * every value as given. create fills in what the calling code need not know: the server id from
 * the engine's server properties and the caller's display name from the user engine.
 */
#include "CallPushNotification.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "users/User.h"

// Stores each argument unchanged and checks none of them, so the length of the call id and of the
// key are whatever the calling code passed.
CallPushNotification::CallPushNotification(persistent_data_entities::ClientType clientType,
                                           const QByteArray &callId, const QByteArray &serverId,
                                           const QString &deviceToken,
                                           const QString &callerUserName, qint64 callerUserId,
                                           qint64 calleeUserId, qint64 roomId,
                                           bool isClientSignedByProductionCertificate,
                                           const QByteArray &pushNotificationEncryptionKey)
    : m_clientType(clientType)
    , m_callId(callId)
    , m_serverId(serverId)
    , m_deviceToken(deviceToken)
    , m_callerUserName(callerUserName)
    , m_callerUserId(callerUserId)
    , m_calleeUserId(calleeUserId)
    , m_roomId(roomId)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
{
}

// The parameters come in a different order from the constructor's (device token before call id,
// room id before the user ids), and create reorders them when it calls it.
CallPushNotification CallPushNotification::create(persistent_data_entities::ClientType clientType,
                                                  engine::Engine *engine,
                                                  const QString &deviceToken,
                                                  const QByteArray &callId, qint64 roomId,
                                                  qint64 callerUserId, qint64 calleeUserId,
                                                  bool isClientSignedByProductionCertificate,
                                                  const QByteArray &pushNotificationEncryptionKey)
{
    // The caller is looked up on each call, so a rename shows in the next push. A null user leaves
    // the caller name empty.
    const persistent_data_entities::User caller
        = engine->userEngine()->findUserByUserId(callerUserId);
    // No stand-in name: the phone shows its own text for an unknown caller.
    return CallPushNotification(
        clientType, callId, engine->serverPropertyEngine()->serverId(), deviceToken,
        caller.isNull() ? QString() : caller.displayName(), callerUserId, calleeUserId, roomId,
        isClientSignedByProductionCertificate, pushNotificationEncryptionKey);
}
