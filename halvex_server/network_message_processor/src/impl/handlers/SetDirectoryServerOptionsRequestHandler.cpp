/*
 * Stores directory server options sent by an administrator and chooses the admin password
 * according to the request's flag.
 */
#include "impl/handlers/SetDirectoryServerOptionsRequestHandler.h"

#include "messages/server_administration/SetDirectoryServerOptionsResponse.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

#include "server_properties/DirectoryServerOptions.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *SetDirectoryServerOptionsRequestHandler::handle()
{
    engine::ServerPropertyEngine *properties = engine()->serverPropertyEngine();
    const persistent_data_entities::DirectoryServerOptions &sent = request().directoryServerOptions();
    // With changeAdminPassword false, the sent password is ignored even when it is not empty, and
    // the stored one is copied in. With the flag true, an empty sent password is stored as empty.
    const QString adminPassword = request().changeAdminPassword()
            ? sent.adminPassword()
            : properties->directoryServerOptions().adminPassword();
    properties->setDirectoryServerOptions(sent.withAdminPassword(adminPassword));
    return new SetDirectoryServerOptionsResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
