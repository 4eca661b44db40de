#pragma once

#include "RequestHandler.h"

#include "messages/sessions/DeleteUserSessionRequest.h"

namespace network_message_processor_impl {

// Ends a session named by its id hash: the requester's own, or anyone's for
// an administrator. A session that is gone already counts as ended.
class DeleteUserSessionRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::DeleteUserSessionRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
