/*
 * Instantiates SessionStateRequestHandler for three session requests. Each alias pairs a request
 * type and a response type with a free function that applies the request's value to a live
 * session. The functions are declared here and defined in SessionStateRequestHandlers.cpp, because
 * the template takes their addresses as non-type arguments and needs only their signatures.
 */
#pragma once

#include "impl/handlers/SessionStateRequestHandler.h"

#include "messages/sessions/SetIdleStateRequest.h"
#include "messages/sessions/SetIdleStateResponse.h"
#include "messages/sessions/SetPresenceStatusRequest.h"
#include "messages/sessions/SetPresenceStatusResponse.h"
#include "messages/sessions/SetUserSessionSettingsRequest.h"
#include "messages/sessions/SetUserSessionSettingsResponse.h"

namespace network_message_processor_impl {

// Stores the request's settings value on the session itself.
void applyUserSessionSettings(const client_server_protocol::SetUserSessionSettingsRequest &request,
                              halvex_server_core::UserSession *session);
// Sets the presence through the server's presence manager for the session's user, so it reaches
// beyond this one session.
void applyPresenceStatus(const client_server_protocol::SetPresenceStatusRequest &request,
                         halvex_server_core::UserSession *session);
// Sets the session's own idle flag from the request.
void applyIdleState(const client_server_protocol::SetIdleStateRequest &request,
                    halvex_server_core::UserSession *session);

// The echo of the session's own voice, video and screen.
using SetUserSessionSettingsRequestHandler
        = SessionStateRequestHandler<client_server_protocol::SetUserSessionSettingsRequest,
                                     client_server_protocol::SetUserSessionSettingsResponse,
                                     &applyUserSessionSettings>;
// The status the user chose, for all his sessions.
using SetPresenceStatusRequestHandler
        = SessionStateRequestHandler<client_server_protocol::SetPresenceStatusRequest,
                                     client_server_protocol::SetPresenceStatusResponse,
                                     &applyPresenceStatus>;
// Whether the user is away from this client.
using SetIdleStateRequestHandler
        = SessionStateRequestHandler<client_server_protocol::SetIdleStateRequest,
                                     client_server_protocol::SetIdleStateResponse, &applyIdleState>;

} // namespace network_message_processor_impl
