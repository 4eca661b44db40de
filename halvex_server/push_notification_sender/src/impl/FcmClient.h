#pragma once

#include "PushServiceSettings.h"

#include "prime/LogLineBudget.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>

class CallPushNotification;
class NudgePushNotification;
class TextMessagePushNotification;

namespace push_notification_sender_impl {

class PushServiceChannel;
class PushServiceReply;
class PushTokenManager;

// Delivers the pushes of Android sessions through FCM's HTTP v1
// "messages:send": data messages encrypted under the device's key, or plain
// notification messages with generic texts for a device without a usable
// key (calls then go as data messages in clear). Outcomes are logged, never
// reported; a push is sent again only when the service refused it
// unprocessed, and the requests in flight and waiting are bounded
// (PushServiceChannel). Main thread only.
class FcmClient : public QObject
{
public:
    // The token manager must outlive the client. Without an FCM endpoint in
    // the settings every push is dropped.
    FcmClient(PushTokenManager *tokenManager, const PushServiceSettings &settings,
              QObject *parent);

    void send(const NudgePushNotification &notification);
    void send(const TextMessagePushNotification &notification);
    void sendCall(const CallPushNotification &notification);

    // The request bodies {"message": ...} as posted (a key that is not 32
    // bytes is treated as none).
    static QJsonObject requestBody(const NudgePushNotification &notification);
    static QJsonObject requestBody(const TextMessagePushNotification &notification);
    static QJsonObject callRequestBody(const CallPushNotification &notification);

private:
    void post(const QJsonObject &body);
    void onReplyFinished(PushServiceReply *reply);
    void onSslErrors(const QList<QSslError> &errors);

    PushServiceChannel *m_channel;
    PushTokenManager *m_tokenManager;
    QUrl m_url;
    LogLineBudget m_failureLogBudget;
    LogLineBudget m_keyLogBudget;
};

} // namespace push_notification_sender_impl
