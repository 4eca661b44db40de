#pragma once

#include "framework/Message.h"
#include "server_properties/PushNotificationOptions.h"

namespace client_server_protocol {

// Replaces the push notification switch. Option bytes that do not read give the null
// record; the request itself stays valid.
class SetPushNotificationOptionsRequest
    : public RequestMessage<
          SetPushNotificationOptionsRequest, NetworkMessageType::SetPushNotificationOptionsRequest,
          Field<"m_pushNotificationOptions",
                RecordBlobEntry<persistent_data_entities::PushNotificationOptions>>>
{
public:
    // A null request prints its fields like any other.
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    using Message::Message;
    const persistent_data_entities::PushNotificationOptions &pushNotificationOptions() const
    {
        return value<"m_pushNotificationOptions">();
    }
};

} // namespace client_server_protocol
