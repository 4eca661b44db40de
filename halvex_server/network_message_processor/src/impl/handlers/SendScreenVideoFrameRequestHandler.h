#pragma once

#include "RequestHandler.h"

#include "messages/screen_sharing/SendScreenVideoFrameRequest.h"

namespace network_message_processor_impl {

// Forwards a frame of a shared screen to every member of the room.
class SendScreenVideoFrameRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SendScreenVideoFrameRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
