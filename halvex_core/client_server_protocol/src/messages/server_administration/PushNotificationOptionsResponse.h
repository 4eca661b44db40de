#pragma once

#include "framework/Message.h"
#include "server_properties/PushNotificationOptions.h"

namespace client_server_protocol {

// The server's push notification switch; unreadable option bytes give the null record.
class PushNotificationOptionsResponse
    : public ResponseMessage<
          PushNotificationOptionsResponse, NetworkMessageType::PushNotificationOptionsResponse,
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
