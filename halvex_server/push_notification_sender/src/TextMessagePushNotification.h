#pragma once

#include "enumerations/ClientType.h"

#include <QByteArray>
#include <QString>

namespace engine {
class Engine;
}
namespace persistent_data_entities {
class TextMessage;
}

// One text-message push for one device session: what the phone shows and
// how the payload is addressed and encrypted. The device token and the key
// are secrets of the session.
class TextMessagePushNotification
{
public:
    // userId, roomId and textMessageId are -1 for a push about no message.
    TextMessagePushNotification(persistent_data_entities::ClientType clientType,
                                const QString &title, const QString &body,
                                const QString &deviceToken, int badge, const QByteArray &serverId,
                                qint64 userId, qint64 roomId, qint64 textMessageId,
                                bool isClientSignedByProductionCertificate,
                                const QByteArray &pushNotificationEncryptionKey);

    // The record of a new message for one session of the recipient: the
    // author's name as title, the message's plain text as body (see
    // TextMessagePushContent), badge 0. Builds the texts anew on each call;
    // a caller with many recipients builds a TextMessagePushContent once.
    static TextMessagePushNotification create(persistent_data_entities::ClientType clientType,
                                              engine::Engine *engine, const QString &deviceToken,
                                              const persistent_data_entities::TextMessage &message,
                                              qint64 recipientUserId,
                                              bool isClientSignedByProductionCertificate,
                                              const QByteArray &pushNotificationEncryptionKey);

    persistent_data_entities::ClientType clientType() const { return m_clientType; }
    const QString &title() const { return m_title; }
    // At most 256 UTF-16 code units.
    const QString &body() const { return m_body; }
    const QString &deviceToken() const { return m_deviceToken; }
    int badge() const { return m_badge; }
    const QByteArray &serverId() const { return m_serverId; }
    // The recipient, the user of the target session (not the author).
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    // Only for cancelling a pending push; never sent.
    qint64 textMessageId() const { return m_textMessageId; }
    bool isClientSignedByProductionCertificate() const
    {
        return m_isClientSignedByProductionCertificate;
    }
    // Empty when the device gave none.
    const QByteArray &pushNotificationEncryptionKey() const
    {
        return m_pushNotificationEncryptionKey;
    }

    bool operator==(const TextMessagePushNotification &other) const = default;

private:
    persistent_data_entities::ClientType m_clientType;
    QString m_title;
    QString m_body;
    QString m_deviceToken;
    int m_badge;
    QByteArray m_serverId;
    qint64 m_userId;
    qint64 m_roomId;
    qint64 m_textMessageId;
    bool m_isClientSignedByProductionCertificate;
    QByteArray m_pushNotificationEncryptionKey;
};
