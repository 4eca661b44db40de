#pragma once

#include "RequestHandler.h"

#include "messages/self_registration/UserSelfRegistrationRequest.h"

namespace network_message_processor_impl {

// Registers an active account without administrator rights, before login,
// when self-registration is on. Where verification is required the account
// takes the verified address, and only with the pending code of its name and
// address; otherwise it gets no address at all.
class UserSelfRegistrationRequestHandler
    : public network_message_processor::TypedRequestHandler<
              client_server_protocol::UserSelfRegistrationRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
