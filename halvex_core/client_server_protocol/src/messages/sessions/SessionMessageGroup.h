/*
 * Collects the session message types into one registration function. addSessionMessages adds the
 * login, logout, session-settings, presence, idle, intercom-summary and token-renewal messages to
 * a registry, then pairs five requests with their responses through addErrorResponse. The body is
 * a header template, and the matching source file instantiates it for MessageRegistry.
 */
#pragma once

#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/sessions/LogoutRequest.h"
#include "messages/sessions/LogoutResponse.h"
#include "messages/sessions/RenewWebApiAccessTokenRequest.h"
#include "messages/sessions/SetIdleStateRequest.h"
#include "messages/sessions/SetIdleStateResponse.h"
#include "messages/sessions/SetPresenceStatusRequest.h"
#include "messages/sessions/SetPresenceStatusResponse.h"
#include "messages/sessions/SetUserSessionSettingsRequest.h"
#include "messages/sessions/SetUserSessionSettingsResponse.h"
#include "messages/sessions/UserIntercomSummariesRequest.h"

namespace client_server_protocol {

// Login, logout and what a logged-in client reports about its session.
template<typename Registry>
void addSessionMessages(Registry &registry)
{
    // The template keyword is required because Registry is a dependent type. All twelve types are
    // added in this one call.
    registry.template add<LoginRequest, LoginResponse, LogoutRequest, LogoutResponse,
                          SetUserSessionSettingsRequest, SetUserSessionSettingsResponse,
                          SetPresenceStatusRequest, SetPresenceStatusResponse, SetIdleStateRequest,
                          SetIdleStateResponse, UserIntercomSummariesRequest,
                          RenewWebApiAccessTokenRequest>();
    // Each addErrorResponse call names a request and its response, and both types of each pair
    // were added above. UserIntercomSummariesRequest and RenewWebApiAccessTokenRequest get no such
    // pairing here.
    registry.template addErrorResponse<LoginRequest, LoginResponse>();
    registry.template addErrorResponse<LogoutRequest, LogoutResponse>();
    registry.template addErrorResponse<SetUserSessionSettingsRequest,
                                       SetUserSessionSettingsResponse>();
    registry.template addErrorResponse<SetPresenceStatusRequest, SetPresenceStatusResponse>();
    registry.template addErrorResponse<SetIdleStateRequest, SetIdleStateResponse>();
}

} // namespace client_server_protocol
