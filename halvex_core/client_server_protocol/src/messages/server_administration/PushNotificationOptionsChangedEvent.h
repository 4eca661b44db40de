#pragma once

#include "framework/Message.h"
#include "server_properties/PushNotificationOptions.h"

namespace client_server_protocol {

// Tells administrators that the push notification options changed. Bytes that do not decode give a
// null record in a valid event.
class PushNotificationOptionsChangedEvent
    : public NotificationMessage<
          PushNotificationOptionsChangedEvent,
          NetworkMessageType::PushNotificationOptionsChangedEvent,
          Field<"m_pushNotificationOptions",
                RecordBlobEntry<persistent_data_entities::PushNotificationOptions>>>
{
public:
    using Message::Message;
    const persistent_data_entities::PushNotificationOptions &pushNotificationOptions() const
    {
        return value<"m_pushNotificationOptions">();
    }
};

} // namespace client_server_protocol
