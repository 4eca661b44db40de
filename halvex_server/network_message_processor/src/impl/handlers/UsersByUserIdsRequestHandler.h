#pragma once

#include "RequestHandler.h"

#include "messages/users/UsersByUserIdsRequest.h"

namespace network_message_processor_impl {

// The named users that exist, as the requester may see them.
class UsersByUserIdsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::UsersByUserIdsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
