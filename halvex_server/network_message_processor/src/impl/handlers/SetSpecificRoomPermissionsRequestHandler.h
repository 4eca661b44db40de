#pragma once

#include "RequestHandler.h"

#include "messages/permissions/SetSpecificRoomPermissionsRequest.h"

namespace network_message_processor_impl {

// Replaces a room's own layer of permissions; its self-service settings stay.
class SetSpecificRoomPermissionsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetSpecificRoomPermissionsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
