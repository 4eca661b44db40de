/*
 * Stores the request's VoIP device token on the requester's session, and always answers without an
 * error.
 */
#include "impl/handlers/SetVoIPDeviceTokenRequestHandler.h"

#include "messages/sessions/SetVoIPDeviceTokenResponse.h"

#include "UserSession.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *SetVoIPDeviceTokenRequestHandler::handle()
{
    // Without a session, the token is dropped, but the answer still reports success.
    if (halvex_server_core::UserSession *session = userSession())
        session->setVoIpDeviceToken(request().voIPDeviceToken());
    return new SetVoIPDeviceTokenResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
