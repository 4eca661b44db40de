#pragma once

#include "RequestHandler.h"

#include "messages/users/SearchUserRequest.h"

namespace network_message_processor_impl {

// At most five users whose name contains the phrase, earliest match first.
class SearchUserRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SearchUserRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
