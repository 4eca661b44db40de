/*
 * Routes each push by client type through a fixed table of two entries, Android to an FcmClient
 * and iOS to an ApnsClient, both created as children of this object. The network client sits in a
 * std::variant, so std::visit picks the matching overload at compile time, both for delivery and
 * for the configuration check. A client type with no entry makes routing do nothing and makes
 * reaches() return false.
 */
#include "impl/PushNotificationClient.h"

#include "CallPushNotification.h"
#include "NudgePushNotification.h"
#include "TextMessagePushNotification.h"
#include "impl/ApnsClient.h"
#include "impl/FcmClient.h"

namespace push_notification_sender_impl {

using persistent_data_entities::ClientType;

namespace {

// The unused client pointer only selects the overload; APNs is configured per certificate kind, so
// the flag picks which URL must be present.
bool isConfigured(const PushServiceSettings &settings, const ApnsClient *, bool isProduction)
{
    return !settings.apnsUrl(isProduction).isEmpty();
}

// FCM has one URL for all devices, so the certificate flag is ignored.
bool isConfigured(const PushServiceSettings &settings, const FcmClient *, bool)
{
    return !settings.fcmUrl().isEmpty();
}

} // namespace

PushNotificationClient::PushNotificationClient(PushTokenManager *tokenManager,
                                               const PushServiceSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_routes {{{ClientType::Android, new FcmClient(tokenManager, settings, this)},
                 {ClientType::iOS, new ApnsClient(tokenManager, settings, this)}}}
{
}

void PushNotificationClient::sendNudge(const NudgePushNotification &notification)
{
    route(notification.clientType(), [&](auto *client) { client->send(notification); });
}

void PushNotificationClient::sendTextMessage(const TextMessagePushNotification &notification)
{
    route(notification.clientType(), [&](auto *client) { client->send(notification); });
}

void PushNotificationClient::sendCall(const CallPushNotification &notification)
{
    route(notification.clientType(), [&](auto *client) { client->sendCall(notification); });
}

bool PushNotificationClient::reaches(ClientType clientType,
                                     bool isClientSignedByProductionCertificate) const
{
    const Route *route = routeOf(clientType);
    return route
        && std::visit(
               [&](const auto *client) {
                   return isConfigured(m_settings, client, isClientSignedByProductionCertificate);
               },
               route->client);
}

template<typename Deliver>
void PushNotificationClient::route(ClientType clientType, const Deliver &deliver) const
{
    if (const Route *route = routeOf(clientType))
        std::visit(deliver, route->client);
}

const PushNotificationClient::Route *PushNotificationClient::routeOf(ClientType clientType) const
{
    // Compares the raw enum value, since Route stores ClientType::Value.
    for (const Route &route : m_routes) {
        if (route.clientType == clientType.value())
            return &route;
    }
    return nullptr;
}

} // namespace push_notification_sender_impl
