#pragma once

#include <QObject>

class TextMessagePushNotification;

// Where the server hands the pushes for phones, each addressed to one
// device session. Main thread only. A sender does nothing while push
// notifications are switched off in the options.
class PushNotificationSender : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // At once, without the delay that new-message pushes wait.
    virtual void sendTextMessagePushNotification(const TextMessagePushNotification &notification)
            = 0;
};
