#pragma once

#include "RequestHandler.h"

#include "messages/users/UserPicturesChecksumRequest.h"

namespace network_message_processor_impl {

// The checksums by which a client sees whether its cached pictures are current.
class UserPicturesChecksumRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::UserPicturesChecksumRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
