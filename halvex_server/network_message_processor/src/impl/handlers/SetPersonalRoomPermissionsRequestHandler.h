#pragma once

#include "RequestHandler.h"

#include "messages/permissions/SetPersonalRoomPermissionsRequest.h"

namespace network_message_processor_impl {

// Replaces one member's personal layer of permissions in a room.
class SetPersonalRoomPermissionsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetPersonalRoomPermissionsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
