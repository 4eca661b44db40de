#pragma once

#include "CallPushNotification.h"
#include "NudgePushNotification.h"
#include "PushNotificationSender.h"
#include "TextMessagePushNotification.h"

#include <QList>

// A push sender that keeps what it is handed, for tests of the code that
// decides who gets a push. It reaches every device unless told otherwise.
class RecordingPushNotificationSender : public PushNotificationSender
{
public:
    void sendCallPushNotification(const CallPushNotification &notification) override
    {
        calls.append(notification);
    }
    void
    enqueueTextMessagePushNotification(const TextMessagePushNotification &notification) override
    {
        queued.append(notification);
    }
    void sendTextMessagePushNotification(const TextMessagePushNotification &notification) override
    {
        sent.append(notification);
    }
    void sendNudgePushNotification(const NudgePushNotification &notification) override
    {
        nudges.append(notification);
    }
    bool canReach(persistent_data_entities::ClientType, bool) const override { return isReaching; }

    QList<CallPushNotification> calls;
    QList<TextMessagePushNotification> queued;
    QList<TextMessagePushNotification> sent;
    QList<NudgePushNotification> nudges;
    bool isReaching = true;
};
