/*
 * Turns the nudge, text-message and call records of iOS sessions into APNs HTTP/2 requests. Each
 * send call first warns, within its own log budget, when the session's key is unusable, and then
 * builds the JSON with one of the static payload functions. post picks the production or sandbox
 * endpoint, puts the device token in the path, adds the APNs headers and the bearer token from
 * PushTokenManager, and queues the request on the PushServiceChannel. Replies and TLS errors come
 * back through the channel's signals and are only logged, within a failure log budget.
 */
#include "impl/ApnsClient.h"

#include "CallPushNotification.h"
#include "NudgePushNotification.h"
#include "SslErrorText.h"
#include "TextMessagePushNotification.h"
#include "impl/PushPayloadFields.h"
#include "impl/PushServiceChannel.h"
#include "impl/PushServiceReply.h"
#include "impl/PushTokenManager.h"

#include <QJsonDocument>
#include <QUuid>

namespace push_notification_sender_impl {

namespace {

// post appends the device token to this prefix as a single percent-encoded segment.
constexpr const char *DevicePath = "/3/device/";

// What the phone shows until the application replaces it with the
// decrypted content.
QJsonObject alertAps(const char *body, const char *sound, const char *category)
{
    // mutable-content 1 lets the application rewrite this alert before it is shown. The title and
    // body here are fixed texts, never message content.
    return QJsonObject{{"alert", QJsonObject{{"title", "Halvex"}, {"body", body}}},
                       {"sound", sound},
                       {"mutable-content", 1},
                       {"category", category}};
}

// The visible alert is generic; the detailed object goes encrypted beside it.
QJsonObject alertPayload(const QJsonObject &aps, const QJsonObject &detailed,
                         const QByteArray &deviceKey)
{
    // The aps member is always present, so a device without a usable key still shows the generic
    // alert.
    QJsonObject payload{{"aps", aps}};
    // usablePushKey gives an empty array for a key it rejects (one that is not 32 bytes, per the
    // header). In that case the detailed object, with the sender's name and text, is left out
    // rather than sent in plain.
    const QByteArray key = usablePushKey(deviceKey);
    if (!key.isEmpty())
        payload.insert("halvex.message", encryptPushPayload(detailed, key));
    return payload;
}

} // namespace

// The settings are copied, so the caller's object can change later without affecting this client.
// The channel is a child of this object. Failure lines and key warnings use separate budgets, so
// many devices without keys cannot crowd out the delivery-failure lines.
ApnsClient::ApnsClient(PushTokenManager *tokenManager, const PushServiceSettings &settings,
                       QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_channel(new PushServiceChannel(QStringLiteral("APNs"), settings, this))
    , m_tokenManager(tokenManager)
    , m_failureLogBudget(FailureLinesPerMinute, 60000)
    , m_keyLogBudget(FailureLinesPerMinute, 60000)
{
    connect(m_channel, &PushServiceChannel::sslErrors, this, &ApnsClient::onSslErrors);
    connect(m_channel, &PushServiceChannel::finished, this, &ApnsClient::onReplyFinished);
}

void ApnsClient::send(const NudgePushNotification &notification)
{
    // This only warns. The push still goes out, with the generic payload when the key is unusable.
    warnOfUnusablePushKey(notification.pushNotificationEncryptionKey(), m_keyLogBudget);
    qDebug() << "Sending nudge push notification for iOS device...";
    post("alert", m_settings.apnsTopic(), notification.deviceToken(), payload(notification),
         notification.isClientSignedByProductionCertificate());
}

void ApnsClient::send(const TextMessagePushNotification &notification)
{
    warnOfUnusablePushKey(notification.pushNotificationEncryptionKey(), m_keyLogBudget);
    qDebug() << "Sending push notification for iOS device...";
    post("alert", m_settings.apnsTopic(), notification.deviceToken(), payload(notification),
         notification.isClientSignedByProductionCertificate());
}

void ApnsClient::sendCall(const CallPushNotification &notification)
{
    warnOfUnusablePushKey(notification.pushNotificationEncryptionKey(), m_keyLogBudget);
    // APNs wants the VoIP topic to be the application topic plus ".voip". It is built on the first
    // call and reused, which holds because m_settings is never changed after construction.
    if (m_voipTopic.isEmpty())
        m_voipTopic = m_settings.apnsTopic() + QLatin1String(".voip");
    post("voip", m_voipTopic, notification.deviceToken(), callPayload(notification),
         notification.isClientSignedByProductionCertificate());
}

QJsonObject ApnsClient::payload(const NudgePushNotification &notification)
{
    const QJsonObject detailed{{"title", notification.title()},
                               {"body", notification.body()},
                               {"sound", "nudge.wav"},
                               {"userId", pushIdText(notification.userId())},
                               {"roomId", pushIdText(notification.roomId())},
                               {"serverId", pushServerIdText(notification.serverId())}};
    return alertPayload(alertAps("Someone is calling you", "nudge.wav", "nudge"), detailed,
                        notification.pushNotificationEncryptionKey());
}

QJsonObject ApnsClient::payload(const TextMessagePushNotification &notification)
{
    // Only message alerts carry a badge. create always sets it to 0.
    QJsonObject aps = alertAps("You have a new message", "default", "message");
    aps.insert("badge", notification.badge());
    const QJsonObject detailed{{"title", notification.title()},
                               {"body", notification.body()},
                               {"sound", "default"},
                               {"userId", pushIdText(notification.userId())},
                               {"roomId", pushIdText(notification.roomId())},
                               {"serverId", pushServerIdText(notification.serverId())}};
    return alertPayload(aps, detailed, notification.pushNotificationEncryptionKey());
}

QJsonObject ApnsClient::callPayload(const CallPushNotification &notification)
{
    // A call push has no aps alert. Without a usable key, the plain call object is the whole
    // payload; with a key, only the encrypted member is sent. Unlike the FCM call body, no caller
    // name is included.
    const QByteArray key = usablePushKey(notification.pushNotificationEncryptionKey());
    if (key.isEmpty())
        return plainCallObject(notification);
    const QJsonObject detailed{{"roomId", pushIdText(notification.roomId())},
                               {"serverId", pushServerIdText(notification.serverId())},
                               {"callId", pushCallIdText(notification.callId())},
                               {"callerUserId", pushIdText(notification.callerUserId())},
                               {"calleeUserId", pushIdText(notification.calleeUserId())}};
    return QJsonObject{{"halvex.call", encryptPushPayload(detailed, key)}};
}

void ApnsClient::post(const QByteArray &pushType, const QString &topic,
                      const QString &deviceToken, const QJsonObject &payload, bool isProduction)
{
    // The endpoint is chosen by how the device's application was signed. A push for an endpoint
    // left out of the settings is dropped without any log line.
    QUrl url = m_settings.apnsUrl(isProduction);
    if (url.isEmpty())
        return;
    // The limit is counted in UTF-8 bytes before percent-encoding. For example, a 64-character hex
    // token is 64 bytes.
    const QByteArray token = deviceToken.toUtf8();
    if (token.size() > MaxDeviceTokenBytes) {
        if (m_failureLogBudget.mayLog())
            qWarning().noquote() << "An iOS device token of" << token.size()
                                 << "bytes is longer than APNs accepts; the push is not sent.";
        return;
    }
    // One path segment whatever the token holds; hex tokens stay as they are.
    url.setPath(QLatin1String(DevicePath) + QString::fromLatin1(QUrl::toPercentEncoding(token)),
                QUrl::TolerantMode);

    // apns-id is a fresh UUID for each request. apns-expiration 0 asks APNs to try delivery once
    // without storing the push, and apns-priority 10 asks for immediate delivery. The bearer token
    // is read again for each request, so a token renewed by the manager is used from the next push
    // on.
    m_channel->post(PushRequest {
            url,
            {{"content-type", "application/json"},
             {"authorization", "bearer " + m_tokenManager->apnsAccessToken()},
             {"apns-id", QUuid::createUuid().toByteArray(QUuid::WithoutBraces)},
             {"apns-push-type", pushType},
             {"apns-expiration", "0"},
             {"apns-priority", "10"},
             {"apns-topic", topic.toUtf8()}},
            QJsonDocument(payload).toJson(QJsonDocument::Indented)});
}

void ApnsClient::onReplyFinished(PushServiceReply *reply)
{
    // Successful replies return before the budget is consulted, so only failures use it up. A
    // failure that mayLog refuses is simply not logged.
    if (reply->error() == QNetworkReply::NoError || !m_failureLogBudget.mayLog())
        return;
    // The count of failures left out is written only when it is nonzero, just before the next
    // failure that is logged.
    if (const qint64 skipped = m_failureLogBudget.takeLinesLeftOut())
        qWarning() << skipped << "failures to send push notifications to iOS devices were not "
                                 "logged.";
    // The reply body is logged because APNs states the reason for a refusal there.
    qWarning() << "Unable to send push notification to iOS device. "
               << reply->errorText() << " ( "
               << reply->errorName() << " )"
               << "\n"
               << reply->body();
}

void ApnsClient::onSslErrors(const QList<QSslError> &errors)
{
    // TLS errors draw on the same budget as delivery failures.
    if (m_failureLogBudget.mayLog())
        qCritical().noquote() << sslErrorListToString(errors);
}

} // namespace push_notification_sender_impl
