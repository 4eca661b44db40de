#pragma once

#include "RequestHandler.h"

#include "messages/users/SetUserPictureRequest.h"

namespace network_message_processor_impl {

// Sets a user's picture as sent, or removes it when the data is empty.
class SetUserPictureRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetUserPictureRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
