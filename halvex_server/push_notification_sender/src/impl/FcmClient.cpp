/*
 * Turns the nudge, text-message and call records of Android sessions into FCM HTTP v1 send
 * requests. The constructor derives the single send URL from the settings. Each send call warns
 * about an unusable key, builds the request body with a static function, and post adds the bearer
 * token from PushTokenManager and queues the request on the PushServiceChannel. With a usable key
 * the content goes as an encrypted data member. Without one, messages and nudges become a generic
 * system notification and calls carry a plain data object. Replies and TLS errors are only logged,
 * within a failure log budget.
 */
#include "impl/FcmClient.h"

#include "CallPushNotification.h"
#include "NudgePushNotification.h"
#include "SslErrorText.h"
#include "TextMessagePushNotification.h"
#include "impl/PushPayloadFields.h"
#include "impl/PushServiceChannel.h"
#include "impl/PushServiceReply.h"
#include "impl/PushTokenManager.h"

#include <QJsonDocument>

namespace push_notification_sender_impl {

namespace {

// Built once on first use and shared by every data message and by keyless call bodies. It asks FCM
// for high-priority Android delivery.
const QJsonObject &highPriority()
{
    static const QJsonObject android{{"priority", "high"}};
    return android;
}

// A data message whose one member is encrypted for the application.
QJsonObject dataMessage(const QString &deviceToken, const char *member,
                        const QJsonObject &detailed, const QByteArray &key)
{
    // A data-only message: the system shows nothing by itself, and the single member holds the
    // encrypted detailed object for the application.
    return QJsonObject{
            {"message",
             QJsonObject{{"token", deviceToken},
                         {"data", QJsonObject{{member, encryptPushPayload(detailed, key)}}},
                         {"android", highPriority()}}}};
}

// For a device without a key: the system shows the generic texts itself.
QJsonObject notificationMessage(const QString &deviceToken, const char *body, const char *sound,
                                const char *channel)
{
    // channel_id names the Android notification channel the system posts to. The title and body
    // are fixed texts, never message content.
    const QJsonObject notification{
            {"title", "Halvex"}, {"body", body}, {"sound", sound}, {"channel_id", channel}};
    // No data member is sent, so a keyless device learns neither the room nor the sender.
    return QJsonObject{
            {"message",
             QJsonObject{{"token", deviceToken},
                         {"android",
                          QJsonObject{{"notification", notification}, {"priority", "high"}}}}}};
}

} // namespace

// The settings themselves are not kept. After construction only the URL derived from them is
// needed.
FcmClient::FcmClient(PushTokenManager *tokenManager, const PushServiceSettings &settings,
                     QObject *parent)
    : QObject(parent)
    , m_channel(new PushServiceChannel(QStringLiteral("FCM"), settings, this))
    , m_tokenManager(tokenManager)
    , m_failureLogBudget(FailureLinesPerMinute, 60000)
    , m_keyLogBudget(FailureLinesPerMinute, 60000)
{
    connect(m_channel, &PushServiceChannel::sslErrors, this, &FcmClient::onSslErrors);
    connect(m_channel, &PushServiceChannel::finished, this, &FcmClient::onReplyFinished);
    if (!settings.fcmUrl().isEmpty()) {
        m_url = settings.fcmUrl();
        m_url.setPath(QStringLiteral("/v1/projects/%1/messages:send").arg(settings.fcmProjectId()),
                      QUrl::TolerantMode);
    }
}

void FcmClient::send(const NudgePushNotification &notification)
{
    // This only warns. For the same unusable key, requestBody falls back to the generic
    // notification.
    warnOfUnusablePushKey(notification.pushNotificationEncryptionKey(), m_keyLogBudget);
    post(requestBody(notification));
}

void FcmClient::send(const TextMessagePushNotification &notification)
{
    warnOfUnusablePushKey(notification.pushNotificationEncryptionKey(), m_keyLogBudget);
    post(requestBody(notification));
}

void FcmClient::sendCall(const CallPushNotification &notification)
{
    warnOfUnusablePushKey(notification.pushNotificationEncryptionKey(), m_keyLogBudget);
    post(callRequestBody(notification));
}

QJsonObject FcmClient::requestBody(const NudgePushNotification &notification)
{
    // A keyless nudge gets the same generic notification shape as a message, with the nudge sound
    // and channel instead.
    const QByteArray key = usablePushKey(notification.pushNotificationEncryptionKey());
    if (key.isEmpty())
        return notificationMessage(notification.deviceToken(), "Someone is calling you",
                                   "nudge.wav", "nudge");
    // Carries inside the encryption the sound and channel that the keyless path hands to the
    // system, so the application can post the notification itself.
    const QJsonObject detailed{{"serverId", pushServerIdText(notification.serverId())},
                               {"userId", pushIdText(notification.userId())},
                               {"roomId", pushIdText(notification.roomId())},
                               {"title", notification.title()},
                               {"body", notification.body()},
                               {"sound", "nudge.wav"},
                               {"channel_id", "nudge"}};
    return dataMessage(notification.deviceToken(), "halvex.message", detailed, key);
}

QJsonObject FcmClient::requestBody(const TextMessagePushNotification &notification)
{
    const QByteArray key = usablePushKey(notification.pushNotificationEncryptionKey());
    if (key.isEmpty())
        return notificationMessage(notification.deviceToken(), "You have a new message",
                                   "default", "default");
    // Same fields as the nudge, with the default sound and channel. Title and body are the
    // author's name and the cut plain text.
    const QJsonObject detailed{{"serverId", pushServerIdText(notification.serverId())},
                               {"userId", pushIdText(notification.userId())},
                               {"roomId", pushIdText(notification.roomId())},
                               {"title", notification.title()},
                               {"body", notification.body()},
                               {"sound", "default"},
                               {"channel_id", "default"}};
    return dataMessage(notification.deviceToken(), "halvex.message", detailed, key);
}

QJsonObject FcmClient::callRequestBody(const CallPushNotification &notification)
{
    const QByteArray key = usablePushKey(notification.pushNotificationEncryptionKey());
    if (key.isEmpty()) {
        // A keyless call is still a data message at high priority. Its call fields go in plain,
        // since no key is available to hide them.
        return QJsonObject{{"message", QJsonObject{{"token", notification.deviceToken()},
                                                   {"data", plainCallObject(notification)},
                                                   {"android", highPriority()}}}};
    }
    QJsonObject detailed{{"serverId", pushServerIdText(notification.serverId())},
                         {"roomId", pushIdText(notification.roomId())},
                         {"callId", pushCallIdText(notification.callId())},
                         {"callerUserId", pushIdText(notification.callerUserId())},
                         {"calleeUserId", pushIdText(notification.calleeUserId())}};
    // The caller's name is added only when known, so an empty name is left out rather than sent as
    // an empty string.
    if (!notification.callerUserName().isEmpty())
        detailed.insert("callerUserName", notification.callerUserName());
    return dataMessage(notification.deviceToken(), "halvex.call", detailed, key);
}

void FcmClient::post(const QJsonObject &body)
{
    // Drops the push silently when FCM is not configured.
    if (m_url.isEmpty())
        return;
    // The access token is fetched from the manager for each request, so a renewed token takes
    // effect on the next push.
    m_channel->post(PushRequest {
            m_url,
            {{"content-type", "application/json; UTF-8"},
             {"authorization", "Bearer " + m_tokenManager->fcmAccessToken()}},
            QJsonDocument(body).toJson(QJsonDocument::Indented)});
}

void FcmClient::onReplyFinished(PushServiceReply *reply)
{
    // Successful replies never touch the budget. A failure that mayLog refuses goes unlogged.
    if (reply->error() == QNetworkReply::NoError || !m_failureLogBudget.mayLog())
        return;
    // Reports the count of suppressed failures only when it is nonzero, just before the next
    // failure that is logged.
    if (const qint64 skipped = m_failureLogBudget.takeLinesLeftOut())
        qWarning() << skipped << "failures to send push notifications to Android devices were "
                                 "not logged.";
    // The reply body is included because FCM describes the rejected request there.
    qWarning() << "Cannot send push notification to Android device:" << reply->errorText() << ";"
               << reply->body();
}

void FcmClient::onSslErrors(const QList<QSslError> &errors)
{
    // TLS errors share the failure budget with delivery failures.
    if (m_failureLogBudget.mayLog())
        qCritical().noquote() << sslErrorListToString(errors);
}

} // namespace push_notification_sender_impl
