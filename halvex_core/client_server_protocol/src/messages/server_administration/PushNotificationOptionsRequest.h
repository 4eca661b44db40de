#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the push notification switch.
class PushNotificationOptionsRequest
    : public RequestMessage<PushNotificationOptionsRequest,
                            NetworkMessageType::PushNotificationOptionsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
