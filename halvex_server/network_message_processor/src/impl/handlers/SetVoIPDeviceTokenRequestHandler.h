#pragma once

#include "RequestHandler.h"

#include "messages/sessions/SetVoIPDeviceTokenRequest.h"

namespace network_message_processor_impl {

// Keeps the push token under which the session's device is rung for calls.
class SetVoIPDeviceTokenRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetVoIPDeviceTokenRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
