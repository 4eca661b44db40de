/*
 * Starts a call from the requester's session to the callee through the server's call manager. The
 * handler answers with an error when there is no session or when the call manager refuses.
 */
#include "impl/handlers/StartCallRequestHandler.h"

#include "messages/calls/StartCallResponse.h"

#include "CallManager.h"
#include "HalvexServer.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *StartCallRequestHandler::handle()
{
    halvex_server_core::UserSession *session = userSession();
    // A call needs the caller's session, so without one nothing is started.
    if (!session)
        return new StartCallResponse(request().requestId(), ResponseError(QStringLiteral("Session not found")));
    // A false result from startCall is answered as having no network connection to the callee.
    if (!server()->callManager()->startCall(session, request().callId(), request().roomId(),
                                            request().calleeUserId()))
        return new StartCallResponse(request().requestId(),
                                     ResponseError(QStringLiteral("No network connection to the callee")));
    return new StartCallResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
