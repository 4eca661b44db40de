#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/ServerCrashReportsRequest.h"

namespace network_message_processor_impl {

// The newest crash reports, each headed by its file's path.
class ServerCrashReportsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::ServerCrashReportsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
