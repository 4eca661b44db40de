#pragma once

#include "enumerations/ClientType.h"

#include <QByteArray>
#include <QString>

// One text-message push for one device session: what the phone shows and
// how the payload is addressed and encrypted. The device token and the key
// are secrets of the session.
class TextMessagePushNotification
{
public:
    // userId, roomId and textMessageId are -1 for a push about no message.
    TextMessagePushNotification(persistent_data_entities::ClientType clientType,
                                const QString &title, const QString &body,
                                const QString &deviceToken, int badgeCount,
                                const QByteArray &serverId, qint64 userId, qint64 roomId,
                                qint64 textMessageId, bool isClientSignedByProductionCertificate,
                                const QByteArray &encryptionKey);

    persistent_data_entities::ClientType clientType() const { return m_clientType; }
    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }
    const QString &deviceToken() const { return m_deviceToken; }
    int badgeCount() const { return m_badgeCount; }
    const QByteArray &serverId() const { return m_serverId; }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    qint64 textMessageId() const { return m_textMessageId; }
    bool isClientSignedByProductionCertificate() const
    {
        return m_isClientSignedByProductionCertificate;
    }
    const QByteArray &encryptionKey() const { return m_encryptionKey; }

    bool operator==(const TextMessagePushNotification &other) const = default;

private:
    persistent_data_entities::ClientType m_clientType;
    QString m_title;
    QString m_body;
    QString m_deviceToken;
    int m_badgeCount;
    QByteArray m_serverId;
    qint64 m_userId;
    qint64 m_roomId;
    qint64 m_textMessageId;
    bool m_isClientSignedByProductionCertificate;
    QByteArray m_encryptionKey;
};
