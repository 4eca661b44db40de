#pragma once

#include "enumerations/ClientType.h"

#include <QObject>

class CallPushNotification;
class NudgePushNotification;
class PushServiceSettings;
class TextMessagePushNotification;

namespace engine {
class Engine;
}

// Where the server hands the pushes for phones, each record addressed to one
// device session. Android sessions are reached through FCM, iOS sessions
// through APNs; records of every other client type are dropped silently.
//
// Each operation first reads the push-notification option and does nothing
// while it is off, so an administrator's change applies to the next record.
// Nothing is reported back: the network side logs its failures, and sends
// a push again only when the service says it did not process it. Main
// thread only.
class PushNotificationSender : public QObject
{
    Q_OBJECT

public:
    // A device's push encryption key is an AES-256 key; a device with a key
    // of any other length cannot be sent an encrypted payload.
    static constexpr qsizetype EncryptionKeyBytes = 32;

    using QObject::QObject;

    // The sender over the engine (which must outlive it), reaching the
    // services of the settings; a service they leave out gets nothing.
    static PushNotificationSender *create(engine::Engine *engine,
                                          const PushServiceSettings &settings, QObject *parent);

    // At once.
    virtual void sendCallPushNotification(const CallPushNotification &notification) = 0;
    // 5000 ms from now, unless an update of the message shows the recipient
    // among its readers before then. Once queued, the push goes out even if
    // push notifications are switched off meanwhile.
    virtual void enqueueTextMessagePushNotification(const TextMessagePushNotification &notification)
        = 0;
    // At once, without the delay that new-message pushes wait.
    virtual void sendTextMessagePushNotification(const TextMessagePushNotification &notification)
        = 0;
    // At once.
    virtual void sendNudgePushNotification(const NudgePushNotification &notification) = 0;

    // Whether a push for a device of that client type (signed for
    // production or not) would leave now: push notifications are on and a
    // service for such devices is configured.
    virtual bool canReach(persistent_data_entities::ClientType clientType,
                          bool isClientSignedByProductionCertificate) const = 0;
};
