#pragma once

#include "RequestHandler.h"

#include "messages/self_registration/CheckEmailAddressVerificationCodeRequest.h"

namespace network_message_processor_impl {

// Whether a typed code is the pending one of the user name and address,
// compared exactly (a code typed in lower case does not match). The code
// stays pending for the registration; a miss counts as a wrong try of it.
class CheckEmailAddressVerificationCodeRequestHandler
    : public network_message_processor::TypedRequestHandler<
              client_server_protocol::CheckEmailAddressVerificationCodeRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
