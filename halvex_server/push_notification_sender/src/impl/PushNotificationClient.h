#pragma once

#include "PushServiceSettings.h"

#include "enumerations/ClientType.h"

#include <QObject>

#include <array>
#include <variant>

class CallPushNotification;
class NudgePushNotification;
class TextMessagePushNotification;

namespace push_notification_sender_impl {

class ApnsClient;
class FcmClient;
class PushTokenManager;

// Hands each record to the network client of its client type: Android to
// FCM, iOS to APNs. Records of any other client type are dropped without a
// log line.
class PushNotificationClient : public QObject
{
public:
    // The token manager must outlive the client.
    PushNotificationClient(PushTokenManager *tokenManager, const PushServiceSettings &settings,
                           QObject *parent);

    void sendNudge(const NudgePushNotification &notification);
    void sendTextMessage(const TextMessagePushNotification &notification);
    void sendCall(const CallPushNotification &notification);

    // Whether a service for devices of that client type (signed for
    // production or not) is configured.
    bool reaches(persistent_data_entities::ClientType clientType,
                 bool isClientSignedByProductionCertificate) const;

private:
    using NetworkClient = std::variant<ApnsClient *, FcmClient *>;
    struct Route
    {
        persistent_data_entities::ClientType::Value clientType;
        NetworkClient client;
    };

    // Calls deliver with the network client of the client type, if any.
    template<typename Deliver>
    void route(persistent_data_entities::ClientType clientType, const Deliver &deliver) const;
    const Route *routeOf(persistent_data_entities::ClientType clientType) const;

    PushServiceSettings m_settings;
    std::array<Route, 2> m_routes;
};

} // namespace push_notification_sender_impl
