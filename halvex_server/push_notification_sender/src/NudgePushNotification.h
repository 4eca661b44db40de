#pragma once

#include "enumerations/ClientType.h"

#include <QByteArray>
#include <QString>

namespace engine {
class Engine;
}

// One nudge push for one device session: the nudging user's name and the
// room, addressed by the session's client device token. The device token and
// the key are secrets of the session.
class NudgePushNotification
{
public:
    NudgePushNotification(persistent_data_entities::ClientType clientType, const QString &title,
                          const QString &body, const QString &deviceToken,
                          const QByteArray &serverId, qint64 userId, qint64 roomId,
                          bool isClientSignedByProductionCertificate,
                          const QByteArray &pushNotificationEncryptionKey);

    // The record for one session; the title is the nudging user's display
    // name, or "Unknown User" when that user is no longer found.
    static NudgePushNotification create(persistent_data_entities::ClientType clientType,
                                        engine::Engine *engine, const QString &deviceToken,
                                        const QByteArray &serverId, qint64 userId, qint64 roomId,
                                        bool isClientSignedByProductionCertificate,
                                        const QByteArray &pushNotificationEncryptionKey);

    persistent_data_entities::ClientType clientType() const { return m_clientType; }
    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }
    const QString &deviceToken() const { return m_deviceToken; }
    const QByteArray &serverId() const { return m_serverId; }
    // The user who nudges.
    qint64 userId() const { return m_userId; }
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

    bool operator==(const NudgePushNotification &other) const = default;

private:
    persistent_data_entities::ClientType m_clientType;
    QString m_title;
    QString m_body;
    QString m_deviceToken;
    QByteArray m_serverId;
    qint64 m_userId;
    qint64 m_roomId;
    bool m_isClientSignedByProductionCertificate;
    QByteArray m_pushNotificationEncryptionKey;
};
