#pragma once

#include "PushServiceSettings.h"
#include "impl/PushAccessToken.h"

#include <QObject>

class GreenTimer;
class QNetworkAccessManager;
class QNetworkReply;

namespace engine {
class Engine;
}

namespace push_notification_sender_impl {

class PushServiceReply;
class PushTokensReply;

// Fetches the bearer tokens of APNs and FCM from the push-token service
// while push notifications are enabled, and renews them before they expire:
// every 60 s it asks again when a token is missing or has less than 600 s
// left, with at most one request in flight. Follows the push-notification
// option on its own. Without a configured push-token service it never
// sends a request. Main thread only.
class PushTokenManager : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 CheckIntervalMillis = 60000;
    static constexpr qint64 RenewSecondsBeforeExpiry = 600;

    // The engine must outlive the manager.
    PushTokenManager(engine::Engine *engine, const PushServiceSettings &settings,
                     QObject *parent);

    // The current token bytes, empty when there is none; expiry is not
    // checked here.
    QByteArray apnsAccessToken() const;
    QByteArray fcmAccessToken() const;

    // Fills reply from the service's JSON answer; false (reply left as it
    // was) when body is not JSON. Logs an unknown error code.
    static bool parsePushTokensReply(const QByteArray &body, PushTokensReply &reply);

private:
    void applyPushNotificationOptions();
    void onTimerTimeout();
    bool hasFreshTokens() const;
    void requestTokens();
    void carry(PushServiceReply *reply, QNetworkReply *networkReply);
    void onTokensReplyFinished(PushServiceReply *reply);
    void acceptTokensReply(const QByteArray &body);

    engine::Engine *m_engine;
    PushServiceSettings m_settings;
    QSslConfiguration m_sslConfiguration;
    QNetworkAccessManager *m_network;
    GreenTimer *m_timer;
    PushAccessToken m_apnsToken;
    PushAccessToken m_fcmToken;
    bool m_isRequestInFlight = false;
};

} // namespace push_notification_sender_impl
