#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/DirectoryServerOptionsRequest.h"

namespace network_message_processor_impl {

// The stored directory server options without the administrator's password.
class DirectoryServerOptionsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::DirectoryServerOptionsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
