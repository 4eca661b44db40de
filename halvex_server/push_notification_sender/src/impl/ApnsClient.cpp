#include "impl/ApnsClient.h"

#include "CallPushNotification.h"
#include "NudgePushNotification.h"
#include "SslErrorText.h"
#include "TextMessagePushNotification.h"
#include "impl/PushPayloadFields.h"
#include "impl/PushServiceReply.h"
#include "impl/PushTokenManager.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUuid>

namespace push_notification_sender_impl {

namespace {

constexpr const char *DevicePath = "/3/device/";

// What the phone shows until the application replaces it with the
// decrypted content.
QJsonObject alertAps(const char *body, const char *sound, const char *category)
{
    return QJsonObject{{"alert", QJsonObject{{"title", "Halvex"}, {"body", body}}},
                       {"sound", sound},
                       {"mutable-content", 1},
                       {"category", category}};
}

// The visible alert is generic; the detailed object goes encrypted beside it.
QJsonObject alertPayload(const QJsonObject &aps, const QJsonObject &detailed,
                         const QByteArray &deviceKey)
{
    QJsonObject payload{{"aps", aps}};
    const QByteArray key = usablePushKey(deviceKey);
    if (!key.isEmpty())
        payload.insert("halvex.message", encryptPushPayload(detailed, key));
    return payload;
}

// Qt's error texts quote the URL, which carries the device token.
QString withoutDeviceToken(QString text, const QUrl &url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    const QString hidden = QLatin1String(DevicePath) + QLatin1String("(device token)");
    return text.replace(path, hidden).replace(url.path(QUrl::FullyDecoded), hidden);
}

} // namespace

ApnsClient::ApnsClient(PushTokenManager *tokenManager, const PushServiceSettings &settings,
                       QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_sslConfiguration(settings.sslConfiguration())
    , m_network(new QNetworkAccessManager(this))
    , m_tokenManager(tokenManager)
    , m_failureLogBudget(FailureLinesPerMinute, 60000)
{
    m_network->setAutoDeleteReplies(true);
}

void ApnsClient::send(const NudgePushNotification &notification)
{
    qDebug() << "Sending nudge push notification for iOS device...";
    post("alert", m_settings.apnsTopic(), notification.deviceToken(), payload(notification),
         notification.isClientSignedByProductionCertificate());
}

void ApnsClient::send(const TextMessagePushNotification &notification)
{
    qDebug() << "Sending push notification for iOS device...";
    post("alert", m_settings.apnsTopic(), notification.deviceToken(), payload(notification),
         notification.isClientSignedByProductionCertificate());
}

void ApnsClient::sendCall(const CallPushNotification &notification)
{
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
    QUrl url = m_settings.apnsUrl(isProduction);
    if (url.isEmpty())
        return;
    const QByteArray token = deviceToken.toUtf8();
    if (token.size() > MaxDeviceTokenBytes) {
        qWarning().noquote() << "An iOS device token of" << token.size()
                             << "bytes is longer than APNs accepts; the push is not sent.";
        return;
    }
    // One path segment whatever the token holds; hex tokens stay as they are.
    url.setPath(QLatin1String(DevicePath) + QString::fromLatin1(QUrl::toPercentEncoding(token)),
                QUrl::TolerantMode);

    QNetworkRequest request(url);
    request.setSslConfiguration(m_sslConfiguration);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("authorization", "bearer " + m_tokenManager->apnsAccessToken());
    request.setRawHeader("apns-id", QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    request.setRawHeader("apns-push-type", pushType);
    request.setRawHeader("apns-expiration", "0");
    request.setRawHeader("apns-priority", "10");
    request.setRawHeader("apns-topic", topic.toUtf8());

    auto *reply = new PushServiceReply(
            m_network->post(request, QJsonDocument(payload).toJson(QJsonDocument::Indented)),
            m_settings.requestTimeoutMillis(), this);
    connect(reply, &PushServiceReply::sslErrors, this, &ApnsClient::onSslErrors);
    connect(reply, &PushServiceReply::finished, this, &ApnsClient::onReplyFinished);
}

void ApnsClient::onReplyFinished(PushServiceReply *reply)
{
    if (reply->error() == QNetworkReply::NoError || !m_failureLogBudget.mayLog())
        return;
    if (const qint64 skipped = m_failureLogBudget.takeLinesLeftOut())
        qWarning() << skipped << "failures to send push notifications to iOS devices were not "
                                 "logged.";
    qWarning() << "Unable to send push notification to iOS device. "
               << withoutDeviceToken(reply->errorText(), reply->url()) << " ( "
               << reply->errorName() << " )"
               << "\n"
               << reply->body();
}

void ApnsClient::onSslErrors(const QList<QSslError> &errors)
{
    if (m_failureLogBudget.mayLog())
        qCritical().noquote() << sslErrorListToString(errors);
}

} // namespace push_notification_sender_impl
