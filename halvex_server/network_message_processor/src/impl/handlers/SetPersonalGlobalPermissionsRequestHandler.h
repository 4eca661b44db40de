#pragma once

#include "RequestHandler.h"

#include "messages/permissions/SetPersonalGlobalPermissionsRequest.h"

namespace network_message_processor_impl {

// Replaces one user's personal layer of server-wide permissions; the rest of
// the account stays as it is.
class SetPersonalGlobalPermissionsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetPersonalGlobalPermissionsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
