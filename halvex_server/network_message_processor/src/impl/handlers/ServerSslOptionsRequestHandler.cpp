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
    const ServerSslOptions stored = engine()->serverPropertyEngine()->serverSslOptions();
    return new ServerSslOptionsResponse(
            request().requestId(),
            ServerSslOptions(stored.isUseCaCertificateForSsl(), stored.caCertificateInPem(),
                             stored.caCertificatePrivateKey(), QString()));
}

} // namespace network_message_processor_impl
