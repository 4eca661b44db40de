#pragma once

#include "LoginResponse.h"
#include "LogoutRequest.h"
#include "RenewWebApiAccessTokenRequest.h"
#include "SetIdleStateRequest.h"
#include "UserIntercomSummariesRequest.h"

namespace client_server_protocol {

// Login, logout and what a logged-in client reports about its session.
template<typename Registry>
void addSessionMessages(Registry &registry)
{
    registry.template add<LoginResponse, LogoutRequest, LogoutResponse, SetIdleStateRequest,
                          SetIdleStateResponse, UserIntercomSummariesRequest,
                          RenewWebApiAccessTokenRequest>();
    registry.template addErrorResponse<LogoutRequest, LogoutResponse>();
    registry.template addErrorResponse<SetIdleStateRequest, SetIdleStateResponse>();
}

} // namespace client_server_protocol
