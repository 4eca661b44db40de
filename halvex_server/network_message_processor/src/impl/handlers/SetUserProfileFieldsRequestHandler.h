#pragma once

#include "RequestHandler.h"

#include "messages/users/SetUserProfileFieldsRequest.h"

namespace network_message_processor_impl {

// Replaces the profile fields of an account; its permissions and account flags
// stay, and only the first e-mail address is kept.
class SetUserProfileFieldsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetUserProfileFieldsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
