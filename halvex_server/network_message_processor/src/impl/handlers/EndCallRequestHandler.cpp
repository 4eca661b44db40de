/*
 * Ends the named call through the server's call manager for the requester's session.
 */
#include "impl/handlers/EndCallRequestHandler.h"

#include "messages/calls/EndCallResponse.h"

#include "CallManager.h"
#include "HalvexServer.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *EndCallRequestHandler::handle()
{
    // Without a session nothing is ended, yet the answer is still success.
    if (halvex_server_core::UserSession *session = userSession())
        server()->callManager()->endCall(session, request().callId());
    return new EndCallResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
