/*
 * Ends a user session chosen by its id hash, allowing it only when the session belongs to the
 * requester or the requester is an administrator.
 */
#include "impl/handlers/DeleteUserSessionRequestHandler.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "messages/sessions/DeleteUserSessionResponse.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "permission_watchers/Permission.h"

#include "users/User.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

client_server_protocol::Response *DeleteUserSessionRequestHandler::handle()
{
    const bool isAdmin = engine()->userEngine()->findUserByUserId(userId()).isAdmin();
    halvex_server_core::UserSession *session
            = server()->userSessionPool()->userSessionByIdHash(request().userSessionIdHash());
    // An id hash that the pool does not know is answered with success.
    if (!session)
        return new DeleteUserSessionResponse(request().requestId(), ResponseError());
    if (session->userId() != userId() && !isAdmin)
        return new DeleteUserSessionResponse(
                request().requestId(),
                ResponseError(permission_watchers::Permission::denied().toString()));
    // The session is passed to endSessionAfterResponse rather than ended here, and the success
    // response is still returned.
    endSessionAfterResponse(session);
    return new DeleteUserSessionResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
