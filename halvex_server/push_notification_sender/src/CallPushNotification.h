#pragma once

#include "enumerations/ClientType.h"

#include <QByteArray>
#include <QString>

namespace engine {
class Engine;
}

// One incoming-call push for one session of the callee, addressed by the
// session's call device token. The device token and the key are secrets of
// the session.
class CallPushNotification
{
public:
    CallPushNotification(persistent_data_entities::ClientType clientType, const QByteArray &callId,
                         const QByteArray &serverId, const QString &deviceToken,
                         const QString &callerUserName, qint64 callerUserId, qint64 calleeUserId,
                         qint64 roomId, bool isClientSignedByProductionCertificate,
                         const QByteArray &pushNotificationEncryptionKey);

    // The record for one session; the caller name is empty when the caller
    // is no longer found. The server id is read from the engine.
    static CallPushNotification create(persistent_data_entities::ClientType clientType,
                                       engine::Engine *engine, const QString &deviceToken,
                                       const QByteArray &callId, qint64 roomId, qint64 callerUserId,
                                       qint64 calleeUserId,
                                       bool isClientSignedByProductionCertificate,
                                       const QByteArray &pushNotificationEncryptionKey);

    persistent_data_entities::ClientType clientType() const { return m_clientType; }
    // 16 raw bytes, a UUID in RFC 4122 byte order.
    const QByteArray &callId() const { return m_callId; }
    const QByteArray &serverId() const { return m_serverId; }
    // The VoIP device token on iOS, the client device token on Android.
    const QString &deviceToken() const { return m_deviceToken; }
    const QString &callerUserName() const { return m_callerUserName; }
    qint64 callerUserId() const { return m_callerUserId; }
    qint64 calleeUserId() const { return m_calleeUserId; }
    qint64 roomId() const { return m_roomId; }
    bool isClientSignedByProductionCertificate() const
    {
        return m_isClientSignedByProductionCertificate;
    }
    // Empty when the device gave none.
    const QByteArray &pushNotificationEncryptionKey() const
    {
        return m_pushNotificationEncryptionKey;
    }

    bool operator==(const CallPushNotification &other) const = default;

private:
    persistent_data_entities::ClientType m_clientType;
    QByteArray m_callId;
    QByteArray m_serverId;
    QString m_deviceToken;
    QString m_callerUserName;
    qint64 m_callerUserId;
    qint64 m_calleeUserId;
    qint64 m_roomId;
    bool m_isClientSignedByProductionCertificate;
    QByteArray m_pushNotificationEncryptionKey;
};
