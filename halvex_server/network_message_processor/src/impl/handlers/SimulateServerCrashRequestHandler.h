#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/SimulateServerCrashRequest.h"

namespace network_message_processor_impl {

// Makes the main thread or a new thread crash, to try the crash reports.
// A crash of the main thread never answers.
class SimulateServerCrashRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SimulateServerCrashRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    void process() override;
};

} // namespace network_message_processor_impl
