#pragma once

#include "RequestHandler.h"

#include "messages/calls/SetUserIntercomSummaryRequest.h"

namespace network_message_processor_impl {

// Stores in which rooms the requester's session listens, talks, watches and
// streams video, reduced to the rooms where his rights allow it.
class SetUserIntercomSummaryRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetUserIntercomSummaryRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
