#pragma once

#include "RequestHandler.h"

#include "messages/presence/PresenceStatusesRequest.h"

namespace network_message_processor_impl {

// The presence of the users the requester may see: everybody for an
// administrator, else those who share a room with him.
class PresenceStatusesRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::PresenceStatusesRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
