#pragma once

#include "RequestHandler.h"

#include "messages/users/SetUserNameRequest.h"

namespace network_message_processor_impl {

// Renames an account to a name that no account has.
class SetUserNameRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetUserNameRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
