/*
 * Hands the caller's session and the call id to the server's call manager. The reply carries an
 * error only when there is a session and the manager refuses the call; with no session, the reply
 * carries no error.
 */
#include "impl/handlers/AcceptCallRequestHandler.h"

#include "messages/calls/AcceptCallResponse.h"

#include "CallManager.h"
#include "HalvexServer.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AcceptCallRequestHandler::handle()
{
    halvex_server_core::UserSession *session = userSession();
    if (session && !server()->callManager()->acceptCall(session, request().callId()))
        return new AcceptCallResponse(request().requestId(),
                                      ResponseError(QStringLiteral("Network connection to the caller was lost")));
    return new AcceptCallResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
