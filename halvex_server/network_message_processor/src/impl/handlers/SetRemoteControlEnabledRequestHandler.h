#pragma once

#include "RequestHandler.h"

#include "messages/screen_sharing/SetRemoteControlEnabledRequest.h"

namespace network_message_processor_impl {

// Names the users who may send remote input to the requester's shared screen.
class SetRemoteControlEnabledRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetRemoteControlEnabledRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
