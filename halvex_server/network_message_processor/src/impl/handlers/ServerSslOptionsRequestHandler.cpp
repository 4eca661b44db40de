/*
 * Answers a request for the server's TLS options with the stored options, with both secrets
 * blanked.
 */
#include "impl/handlers/ServerSslOptionsRequestHandler.h"

#include "messages/server_administration/ServerSslOptionsResponse.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

#include "server_properties/ServerSslOptions.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::ServerSslOptions;

client_server_protocol::Response *ServerSslOptionsRequestHandler::handle()
{
    // Both the private key and its password go out empty. SetServerSslOptionsRequestHandler
    // restores the stored key when an empty one comes back.
    return new ServerSslOptionsResponse(
            request().requestId(),
            engine()->serverPropertyEngine()->serverSslOptions().withSecrets(QString(), QString()));
}

} // namespace network_message_processor_impl
