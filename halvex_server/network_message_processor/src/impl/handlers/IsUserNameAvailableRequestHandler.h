#pragma once

#include "RequestHandler.h"

#include "messages/users/IsUserNameAvailableRequest.h"

namespace network_message_processor_impl {

// Whether an account could be registered under a name: a valid user name
// that no account has, compared exactly. Asked before login.
class IsUserNameAvailableRequestHandler
    : public network_message_processor::TypedRequestHandler<
              client_server_protocol::IsUserNameAvailableRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
