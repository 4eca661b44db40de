/*
 * Wires the push pipeline: the token manager is made first, then the client that uses it, then the
 * text-message queue, which delivers each dequeued push through that same client. Every public
 * entry point checks the server's push option first, so turning pushes off drops calls, texts and
 * nudges and makes canReach report false, without tearing anything down.
 */
#include "impl/PushNotificationSenderImpl.h"

#include "impl/PushNotificationClient.h"
#include "impl/PushTokenManager.h"
#include "impl/TextMessagePushNotificationQueue.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "server_properties/PushNotificationOptions.h"

namespace push_notification_sender_impl {

// Member order matters: m_client takes m_tokenManager, and the queue's lambda captures m_client,
// so both must be initialised before the queue, as their declaration order ensures.
PushNotificationSenderImpl::PushNotificationSenderImpl(engine::Engine *engine,
                                                       const PushServiceSettings &settings,
                                                       QObject *parent)
    : PushNotificationSender(parent)
    , m_engine(engine)
    , m_tokenManager(new PushTokenManager(engine, settings, this))
    , m_client(new PushNotificationClient(m_tokenManager, settings, this))
    , m_queue(new TextMessagePushNotificationQueue(
          engine,
          [client = m_client](const TextMessagePushNotification &notification) {
              client->sendTextMessage(notification);
          },
          settings.maxQueuedPushes(), this))
{
}

void PushNotificationSenderImpl::sendCallPushNotification(const CallPushNotification &notification)
{
    if (isEnabled())
        m_client->sendCall(notification);
}

// A disabled sender drops the push before it enters the queue; one already queued is still
// delivered later, since the queue's callback calls the client without this check.
void PushNotificationSenderImpl::enqueueTextMessagePushNotification(
    const TextMessagePushNotification &notification)
{
    if (isEnabled())
        m_queue->enqueue(notification);
}

void PushNotificationSenderImpl::sendTextMessagePushNotification(
    const TextMessagePushNotification &notification)
{
    if (isEnabled())
        m_client->sendTextMessage(notification);
}

void PushNotificationSenderImpl::sendNudgePushNotification(
    const NudgePushNotification &notification)
{
    if (isEnabled())
        m_client->sendNudge(notification);
}

bool PushNotificationSenderImpl::canReach(persistent_data_entities::ClientType clientType,
                                          bool isClientSignedByProductionCertificate) const
{
    return isEnabled() && m_client->reaches(clientType, isClientSignedByProductionCertificate);
}

bool PushNotificationSenderImpl::isEnabled() const
{
    return m_engine->serverPropertyEngine()->pushNotificationOptions().isPushNotificationsEnabled();
}

} // namespace push_notification_sender_impl
