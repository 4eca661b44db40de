/*
 * Formats identifiers and builds the encrypted or clear payload pieces that both push services put
 * in their messages. Key handling has two separate steps: usablePushKey decides whether to
 * encrypt, and warnOfUnusablePushKey only logs.
 */
#include "impl/PushPayloadFields.h"

#include "AesCrypt.h"
#include "CallPushNotification.h"
#include "PushNotificationSender.h"
#include "prime/LogLineBudget.h"

#include <QJsonDocument>
#include <QUuid>

namespace push_notification_sender_impl {

QString pushIdText(qint64 id)
{
    return QString::number(id);
}

QString pushServerIdText(const QByteArray &serverId)
{
    // Each byte becomes two lower-case hex digits; bytes 0x0a 0xff give "0aff".
    return QString::fromLatin1(serverId.toHex());
}

QString pushCallIdText(const QByteArray &callId)
{
    // A null QUuid prints as all zeros, so a malformed id still yields a well-formed string.
    const QUuid uuid = callId.size() == 16 ? QUuid::fromRfc4122(callId) : QUuid();
    return uuid.toString(QUuid::WithoutBraces);
}

QByteArray usablePushKey(const QByteArray &key)
{
    return key.size() == PushNotificationSender::EncryptionKeyBytes ? key : QByteArray();
}

void warnOfUnusablePushKey(const QByteArray &key, LogLineBudget &budget)
{
    // An empty key is the normal no-key case and a 32-byte key is usable, so neither logs; the
    // budget is consulted last, so those cases never touch it.
    if (key.isEmpty() || key.size() == PushNotificationSender::EncryptionKeyBytes
        || !budget.mayLog())
        return;
    // Before the line itself, reports how many such warnings the budget held back.
    if (const qint64 skipped = budget.takeLinesLeftOut())
        qWarning() << skipped << "pushes to devices whose push encryption key is not 32 bytes "
                                 "long were not logged.";
    qWarning().noquote() << "A push encryption key of" << key.size()
                         << "bytes is not 32 bytes long; the device gets the generic payload.";
}

QString encryptPushPayload(const QJsonObject &payload, const QByteArray &key)
{
    AesCrypt crypt;
    const QByteArray encrypted
            = crypt.encrypt(QJsonDocument(payload).toJson(QJsonDocument::Compact), key);
    return QString::fromLatin1(encrypted.toBase64());
}

QJsonObject plainCallObject(const CallPushNotification &notification)
{
    QJsonObject object{
            {"callkit.messageType", "incoming-call"},
            {"callkit.serverId", pushServerIdText(notification.serverId())},
            {"callkit.callId", pushCallIdText(notification.callId())},
            {"callkit.callerUserId", pushIdText(notification.callerUserId())},
            {"callkit.calleeUserId", pushIdText(notification.calleeUserId())},
            {"callkit.roomId", pushIdText(notification.roomId())},
    };
    // An absent name is left out rather than sent empty.
    if (!notification.callerUserName().isEmpty())
        object.insert("callkit.callerUserName", notification.callerUserName());
    return object;
}

} // namespace push_notification_sender_impl
