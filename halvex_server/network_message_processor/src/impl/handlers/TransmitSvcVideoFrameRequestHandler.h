#pragma once

#include "RequestHandler.h"

#include "messages/calls/TransmitSvcVideoFrameRequest.h"

namespace network_message_processor_impl {

// Forwards a camera frame to the sessions that watch video in the rooms the
// sender streams to, each at the quality its receiver keeps up with.
class TransmitSvcVideoFrameRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::TransmitSvcVideoFrameRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
