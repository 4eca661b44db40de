#pragma once

#include "RequestHandler.h"

#include "messages/users/UserThumbnailsRequest.h"

namespace network_message_processor_impl {

// Small pictures of users by id; empty for users without one.
class UserThumbnailsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::UserThumbnailsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
