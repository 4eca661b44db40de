/*
 * Declares the answer to TestPushNotificationRequest.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// It has no fields; only its message type sets it apart.
class TestPushNotificationResponse
    : public ResponseMessage<TestPushNotificationResponse,
                             NetworkMessageType::TestPushNotificationResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
