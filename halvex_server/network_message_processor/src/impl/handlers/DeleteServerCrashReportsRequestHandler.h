/*
 * Declares the handler for DeleteServerCrashReportsRequest; the request type is fixed through
 * TypedRequestHandler, and handle() is the only member it adds.
 */
#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/DeleteServerCrashReportsRequest.h"

namespace network_message_processor_impl {

// Removes every crash report of the server.
class DeleteServerCrashReportsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::DeleteServerCrashReportsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
