#pragma once

#include "PushServiceSettings.h"

#include "prime/LogLineBudget.h"

#include <QJsonObject>
#include <QObject>

class CallPushNotification;
class NudgePushNotification;
class TextMessagePushNotification;

namespace push_notification_sender_impl {

class PushServiceChannel;
class PushServiceReply;
class PushTokenManager;

// Delivers the pushes of iOS sessions through APNs over HTTP/2: alert pushes
// for nudges and new messages, VoIP pushes for calls. The visible alert is
// always generic; the sender's name and text travel only encrypted under
// the device's key. A device without a usable key gets the generic payload.
// Outcomes are logged, never reported; a push is sent again only when the
// service refused it unprocessed, and the requests in flight and waiting are
// bounded (PushServiceChannel). Main thread only.
class ApnsClient : public QObject
{
public:
    // APNs rejects longer device tokens; they are not sent.
    static constexpr qsizetype MaxDeviceTokenBytes = 4096;

    // The token manager must outlive the client. Pushes for an endpoint
    // (production or sandbox) that the settings leave out are dropped.
    ApnsClient(PushTokenManager *tokenManager, const PushServiceSettings &settings,
               QObject *parent);

    void send(const NudgePushNotification &notification);
    void send(const TextMessagePushNotification &notification);
    void sendCall(const CallPushNotification &notification);

    // The payloads as posted (a key that is not 32 bytes is treated as
    // none).
    static QJsonObject payload(const NudgePushNotification &notification);
    static QJsonObject payload(const TextMessagePushNotification &notification);
    static QJsonObject callPayload(const CallPushNotification &notification);

private:
    void post(const QByteArray &pushType, const QString &topic, const QString &deviceToken,
              const QJsonObject &payload, bool isProduction);
    void onReplyFinished(PushServiceReply *reply);
    void onSslErrors(const QList<QSslError> &errors);

    PushServiceSettings m_settings;
    PushServiceChannel *m_channel;
    PushTokenManager *m_tokenManager;
    QString m_voipTopic;
    LogLineBudget m_failureLogBudget;
    LogLineBudget m_keyLogBudget;
};

} // namespace push_notification_sender_impl
