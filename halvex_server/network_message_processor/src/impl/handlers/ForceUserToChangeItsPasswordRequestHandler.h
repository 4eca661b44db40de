#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/ForceUserToChangeItsPasswordRequest.h"

namespace network_message_processor_impl {

// Gives a local account a new random password, answered to the
// administrator in clear, which the user must change at the next login.
class ForceUserToChangeItsPasswordRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::ForceUserToChangeItsPasswordRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
