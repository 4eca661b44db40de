#pragma once

#include "RequestHandler.h"

#include "messages/users/SetUserStatusRequest.h"

namespace network_message_processor_impl {

// Sets an account's status; the permission rule has judged the change.
class SetUserStatusRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetUserStatusRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
