/*
 * Answers with the server's stored directory server options.
 */
#include "impl/handlers/DirectoryServerOptionsRequestHandler.h"

#include "messages/server_administration/DirectoryServerOptionsResponse.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

#include "server_properties/DirectoryServerOptions.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *DirectoryServerOptionsRequestHandler::handle()
{
    // withAdminPassword(QString()) puts an empty string in place of the administrator's password
    // before the options go into the response.
    return new DirectoryServerOptionsResponse(
            request().requestId(),
            engine()->serverPropertyEngine()->directoryServerOptions().withAdminPassword(QString()));
}

} // namespace network_message_processor_impl
