#include "impl/handlers/DirectoryServerOptionsRequestHandler.h"

#include "messages/server_administration/DirectoryServerOptionsResponse.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::DirectoryServerOptions;

DirectoryServerOptions DirectoryServerOptionsRequestHandler::withAdminPassword(const DirectoryServerOptions &options,
                                         const QString &adminPassword)
{
    return DirectoryServerOptions(options.isDirectoryServerEnabled(), options.hostPort(),
                                  options.isSslEnabled(), options.adminDn(), adminPassword,
                                  options.baseDnForUserAuth(), options.attrNameForUserAuth(),
                                  options.isUserSyncEnabled(), options.userSyncIntervalInMillis(),
                                  options.fieldMapping());
}

client_server_protocol::Response *DirectoryServerOptionsRequestHandler::handle()
{
    return new DirectoryServerOptionsResponse(
            request().requestId(),
            withAdminPassword(engine()->serverPropertyEngine()->directoryServerOptions(), QString()));
}

} // namespace network_message_processor_impl
