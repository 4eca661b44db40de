#include "TextMessagePushNotification.h"

TextMessagePushNotification::TextMessagePushNotification(
        persistent_data_entities::ClientType clientType, const QString &title, const QString &body,
        const QString &deviceToken, int badgeCount, const QByteArray &serverId, qint64 userId,
        qint64 roomId, qint64 textMessageId, bool isClientSignedByProductionCertificate,
        const QByteArray &encryptionKey)
    : m_clientType(clientType)
    , m_title(title)
    , m_body(body)
    , m_deviceToken(deviceToken)
    , m_badgeCount(badgeCount)
    , m_serverId(serverId)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_encryptionKey(encryptionKey)
{
}
