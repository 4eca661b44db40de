#pragma once

#include "RequestHandler.h"

#include "messages/self_registration/UserSelfRegistrationRequirementsRequest.h"

namespace network_message_processor_impl {

// Tells a client before login whether it may register an account, and
// whether that takes a code mailed to its address.
class UserSelfRegistrationRequirementsRequestHandler
    : public network_message_processor::TypedRequestHandler<
              client_server_protocol::UserSelfRegistrationRequirementsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
