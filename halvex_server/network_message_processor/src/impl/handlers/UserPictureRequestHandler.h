#pragma once

#include "RequestHandler.h"

#include "messages/users/UserPictureRequest.h"

namespace network_message_processor_impl {

// A user's picture unless the client already has it.
class UserPictureRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::UserPictureRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
