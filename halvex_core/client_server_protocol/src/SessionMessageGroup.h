/*
 * Gives a registry the login, logout and session-report types in one call to add, then pairs five
 * of the requests with their responses for errors.
 */
#pragma once

#include "LoginRequest.h"
#include "LoginResponse.h"
#include "LogoutRequest.h"
#include "RenewWebApiAccessTokenRequest.h"
#include "SetIdleStateRequest.h"
#include "SetPresenceStatusRequest.h"
#include "SetUserSessionSettingsRequest.h"
#include "UserIntercomSummariesRequest.h"

namespace client_server_protocol {

// Login, logout and what a logged-in client reports about its session.
template<typename Registry>
void addSessionMessages(Registry &registry)
{
    // UserIntercomSummariesRequest and RenewWebApiAccessTokenRequest come without a response in
    // this list; the token's response is added by addServerAdministrationMessages.
    registry.template add<LoginRequest, LoginResponse, LogoutRequest, LogoutResponse,
                          SetUserSessionSettingsRequest, SetUserSessionSettingsResponse,
                          SetPresenceStatusRequest, SetPresenceStatusResponse, SetIdleStateRequest,
                          SetIdleStateResponse, UserIntercomSummariesRequest,
                          RenewWebApiAccessTokenRequest>();
    // Each request here whose response is in the same list gets an error pairing, and the two
    // without one get none.
    registry.template addErrorResponse<LoginRequest, LoginResponse>();
    registry.template addErrorResponse<LogoutRequest, LogoutResponse>();
    registry.template addErrorResponse<SetUserSessionSettingsRequest,
                                       SetUserSessionSettingsResponse>();
    registry.template addErrorResponse<SetPresenceStatusRequest, SetPresenceStatusResponse>();
    registry.template addErrorResponse<SetIdleStateRequest, SetIdleStateResponse>();
}

} // namespace client_server_protocol
