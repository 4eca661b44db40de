#pragma once

#include "RequestHandler.h"

#include "messages/sessions/RenewWebApiAccessTokenRequest.h"

namespace network_message_processor_impl {

// Issues a new Web API bearer token for a user, replacing his previous one.
// Only the token's SHA-1 and its expiry are kept.
class RenewWebApiAccessTokenRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::RenewWebApiAccessTokenRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
