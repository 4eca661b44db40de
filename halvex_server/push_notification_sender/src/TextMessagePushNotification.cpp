/*
 * Builds the push record for one text message and one device session. The constructor stores each
 * argument exactly as given. create gets the title and body from the message through
 * TextMessagePushContent, then adds the recipient's session data.
 */
#include "TextMessagePushNotification.h"

#include "TextMessagePushContent.h"

// Nothing is checked or trimmed here. The 256-unit body bound and the -1 ids for a push about no
// message are kept by the callers that build the values.
TextMessagePushNotification::TextMessagePushNotification(
    persistent_data_entities::ClientType clientType, const QString &title, const QString &body,
    const QString &deviceToken, int badge, const QByteArray &serverId, qint64 userId, qint64 roomId,
    qint64 textMessageId, bool isClientSignedByProductionCertificate,
    const QByteArray &pushNotificationEncryptionKey)
    : m_clientType(clientType)
    , m_title(title)
    , m_body(body)
    , m_deviceToken(deviceToken)
    , m_badge(badge)
    , m_serverId(serverId)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
{
}

TextMessagePushNotification TextMessagePushNotification::create(
    persistent_data_entities::ClientType clientType, engine::Engine *engine,
    const QString &deviceToken, const persistent_data_entities::TextMessage &message,
    qint64 recipientUserId, bool isClientSignedByProductionCertificate,
    const QByteArray &pushNotificationEncryptionKey)
{
    // The shared content is built for this single recipient and then thrown away. notificationFor
    // fixes the badge at 0.
    return TextMessagePushContent::fromMessage(engine, message)
        .notificationFor(clientType, deviceToken, recipientUserId,
                         isClientSignedByProductionCertificate, pushNotificationEncryptionKey);
}
