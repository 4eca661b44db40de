#pragma once

#include "PushNotificationSender.h"

namespace push_notification_sender_impl {

class PushNotificationClient;
class PushTokenManager;
class TextMessagePushNotificationQueue;

// The sender over the token manager, the two network clients and the queue
// of new-message pushes, all its children.
class PushNotificationSenderImpl : public PushNotificationSender
{
public:
    // The engine must outlive the sender.
    PushNotificationSenderImpl(engine::Engine *engine, const PushServiceSettings &settings,
                               QObject *parent);

    void sendCallPushNotification(const CallPushNotification &notification) override;
    void
    enqueueTextMessagePushNotification(const TextMessagePushNotification &notification) override;
    void sendTextMessagePushNotification(const TextMessagePushNotification &notification) override;
    void sendNudgePushNotification(const NudgePushNotification &notification) override;
    bool canReach(persistent_data_entities::ClientType clientType,
                  bool isClientSignedByProductionCertificate) const override;

private:
    // Read at each call: the option may change at any time.
    bool isEnabled() const;

    engine::Engine *m_engine;
    PushTokenManager *m_tokenManager;
    PushNotificationClient *m_client;
    TextMessagePushNotificationQueue *m_queue;
};

} // namespace push_notification_sender_impl
