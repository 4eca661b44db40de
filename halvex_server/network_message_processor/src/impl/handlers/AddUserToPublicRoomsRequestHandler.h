#pragma once

#include "RequestHandler.h"

#include "messages/rooms/AddUserToPublicRoomsRequest.h"

namespace network_message_processor_impl {

// Makes a user an ordinary member of several public rooms at once. Every
// requested room is listed back, also one the user was in already.
class AddUserToPublicRoomsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AddUserToPublicRoomsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
