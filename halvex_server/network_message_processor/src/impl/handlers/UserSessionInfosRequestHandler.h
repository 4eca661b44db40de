#pragma once

#include "RequestHandler.h"

#include "messages/sessions/UserSessionInfosRequest.h"

namespace network_message_processor_impl {

// The open sessions of a user, each known to the client only by the hash of
// its id.
class UserSessionInfosRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::UserSessionInfosRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
