#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/TestPushNotificationRequest.h"

namespace network_message_processor_impl {

// Sends a test push at once to each device session of the requester, or of
// everyone.
class TestPushNotificationRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::TestPushNotificationRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
