#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/SetDirectoryServerOptionsRequest.h"

namespace network_message_processor_impl {

// Stores the directory server options as sent, keeping the stored
// administrator's password unless the request changes it.
class SetDirectoryServerOptionsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SetDirectoryServerOptionsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
