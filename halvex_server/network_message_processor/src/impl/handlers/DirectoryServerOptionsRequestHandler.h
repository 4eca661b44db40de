#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/DirectoryServerOptionsRequest.h"

#include "server_properties/DirectoryServerOptions.h"

namespace network_message_processor_impl {

// The stored directory server options without the administrator's password.
class DirectoryServerOptionsRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::DirectoryServerOptionsRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;

    // The options with another administrator's password, all else kept.
    static persistent_data_entities::DirectoryServerOptions
    withAdminPassword(const persistent_data_entities::DirectoryServerOptions &options,
                      const QString &adminPassword);
};

} // namespace network_message_processor_impl
