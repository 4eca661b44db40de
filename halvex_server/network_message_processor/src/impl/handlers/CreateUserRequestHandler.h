#pragma once

#include "RequestHandler.h"

#include "messages/users/CreateUserRequest.h"

namespace network_message_processor_impl {

// Creates an account. The answer carries the stored user without its password
// hash: no hash ever leaves the server.
class CreateUserRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::CreateUserRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
