/*
 * Gives a registry six request and response pairs, one for each text-message property, in one call
 * to add. It then pairs each of the six requests with its response for errors.
 */
#pragma once

#include "SetIssueStatusRequest.h"
#include "SetIssueStatusResponse.h"
#include "SetIssueTypeRequest.h"
#include "SetIssueTypeResponse.h"
#include "SetMeetingDateTimeDurationRequest.h"
#include "SetMeetingDateTimeDurationResponse.h"
#include "SetTextMessagePriorityRequest.h"
#include "SetTextMessagePriorityResponse.h"
#include "SetTextMessageTypeRequest.h"
#include "SetTextMessageTypeResponse.h"
#include "SetTextMessageUserReactionRequest.h"
#include "SetTextMessageUserReactionResponse.h"

namespace client_server_protocol {

// Changes of one property of an existing text message.
template<typename Registry> void addTextMessagePropertyMessages(Registry &registry)
{
    // The list keeps each request directly before its response, and the six addErrorResponse calls
    // below follow the same order.
    registry.template add<SetIssueTypeRequest, SetIssueTypeResponse, SetIssueStatusRequest,
                          SetIssueStatusResponse, SetTextMessagePriorityRequest,
                          SetTextMessagePriorityResponse, SetTextMessageTypeRequest,
                          SetTextMessageTypeResponse, SetMeetingDateTimeDurationRequest,
                          SetMeetingDateTimeDurationResponse, SetTextMessageUserReactionRequest,
                          SetTextMessageUserReactionResponse>();
    // No request in this group goes without an error pairing, so each response type appears both
    // in the add list and in one of these calls.
    registry.template addErrorResponse<SetIssueTypeRequest, SetIssueTypeResponse>();
    registry.template addErrorResponse<SetIssueStatusRequest, SetIssueStatusResponse>();
    registry
        .template addErrorResponse<SetTextMessagePriorityRequest, SetTextMessagePriorityResponse>();
    registry.template addErrorResponse<SetTextMessageTypeRequest, SetTextMessageTypeResponse>();
    registry.template addErrorResponse<SetMeetingDateTimeDurationRequest,
                                       SetMeetingDateTimeDurationResponse>();
    registry.template addErrorResponse<SetTextMessageUserReactionRequest,
                                       SetTextMessageUserReactionResponse>();
}

} // namespace client_server_protocol
