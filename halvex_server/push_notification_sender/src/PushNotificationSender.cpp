/*
 * Hands out the abstract sender backed by its implementation, which callers reach only through
 * this header.
 */
#include "PushNotificationSender.h"

#include "impl/PushNotificationSenderImpl.h"

PushNotificationSender *PushNotificationSender::create(engine::Engine *engine,
                                                       const PushServiceSettings &settings,
                                                       QObject *parent)
{
    // The parent owns the result through QObject; with a null parent, the caller deletes it.
    return new push_notification_sender_impl::PushNotificationSenderImpl(engine, settings, parent);
}

#include "moc_PushNotificationSender.cpp"
