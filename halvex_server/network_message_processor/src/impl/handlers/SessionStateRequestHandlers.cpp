/*
 * Defines the three functions that the SessionStateRequestHandler aliases call. Each is given a
 * session that still exists, and each writes one value from the request into that session or into
 * a server part.
 */
#include "impl/handlers/SessionStateRequestHandlers.h"

#include "HalvexServer.h"
#include "PresenceStatusManager.h"
#include "UserSession.h"

namespace network_message_processor_impl {

void applyUserSessionSettings(const client_server_protocol::SetUserSessionSettingsRequest &request,
                              halvex_server_core::UserSession *session)
{
    // The whole settings value replaces the session's.
    session->setUserSessionSettings(request.userSessionSettings());
}

void applyPresenceStatus(const client_server_protocol::SetPresenceStatusRequest &request,
                         halvex_server_core::UserSession *session)
{
    // Presence is kept per user, not per session, so it goes to the server's presence manager
    // under the session's user id.
    session->server()->presenceStatusManager()->setPresenceStatus(session->userId(),
                                                                  request.presenceStatus());
}

void applyIdleState(const client_server_protocol::SetIdleStateRequest &request,
                    halvex_server_core::UserSession *session)
{
    // Only this session's flag changes.
    session->setIdleState(request.isIdleState());
}

} // namespace network_message_processor_impl
