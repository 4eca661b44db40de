#pragma once

#include "RequestHandler.h"

#include "messages/users/SetUserAdminRoleRequest.h"

namespace network_message_processor_impl {

// Grants or withdraws an account's administrator role.
class SetUserAdminRoleRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetUserAdminRoleRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
