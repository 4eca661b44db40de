/*
 * Declares the answer to SetPushNotificationOptionsRequest.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// It has no fields of its own and carries only what ResponseMessage provides.
class SetPushNotificationOptionsResponse
    : public ResponseMessage<SetPushNotificationOptionsResponse,
                             NetworkMessageType::SetPushNotificationOptionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
