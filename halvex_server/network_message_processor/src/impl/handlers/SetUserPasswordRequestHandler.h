#pragma once

#include "RequestHandler.h"

#include "messages/users/SetUserPasswordRequest.h"

namespace network_message_processor_impl {

// Changes a password: a user gives his current one, an administrator none.
class SetUserPasswordRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetUserPasswordRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
