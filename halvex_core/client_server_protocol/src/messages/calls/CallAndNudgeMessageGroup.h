#pragma once

#include "messages/calls/ScreenSharingFinishedEvent.h"
#include "messages/calls/SendNudgeRequest.h"
#include "messages/calls/SendNudgeResponse.h"
#include "messages/calls/StartCallRequest.h"
#include "messages/calls/StartCallResponse.h"

namespace client_server_protocol {

// Ringing a user, nudging room members and the end of a screen sharing.
template<typename Registry> void addCallAndNudgeMessages(Registry &registry)
{
    registry.template add<StartCallRequest, StartCallResponse, SendNudgeRequest, SendNudgeResponse,
                          ScreenSharingFinishedEvent>();
    registry.template addErrorResponse<StartCallRequest, StartCallResponse>();
    registry.template addErrorResponse<SendNudgeRequest, SendNudgeResponse>();
}

} // namespace client_server_protocol
