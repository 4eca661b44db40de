/*
 * Registers, with a registry that offers add and addErrorResponse, the request and response types
 * that each change one property of an existing text message. The function is a template over the
 * registry type, and its .cpp instantiates it for MessageRegistry. One add call lists all twelve
 * types, and six addErrorResponse calls then tie each request to its own response.
 */
#pragma once

#include "messages/text_messages/SetIssueStatusRequest.h"
#include "messages/text_messages/SetIssueStatusResponse.h"
#include "messages/text_messages/SetIssueTypeRequest.h"
#include "messages/text_messages/SetIssueTypeResponse.h"
#include "messages/text_messages/SetMeetingDateTimeDurationRequest.h"
#include "messages/text_messages/SetMeetingDateTimeDurationResponse.h"
#include "messages/text_messages/SetTextMessagePriorityRequest.h"
#include "messages/text_messages/SetTextMessagePriorityResponse.h"
#include "messages/text_messages/SetTextMessageTypeRequest.h"
#include "messages/text_messages/SetTextMessageTypeResponse.h"
#include "messages/text_messages/SetTextMessageUserReactionRequest.h"
#include "messages/text_messages/SetTextMessageUserReactionResponse.h"

namespace client_server_protocol {

// Changes of one property of an existing text message.
template<typename Registry> void addTextMessagePropertyMessages(Registry &registry)
{
    // The template keyword is required because registry has a dependent type, so add must be named
    // as a member template; the list runs request, then response, for each property.
    registry.template add<SetIssueTypeRequest, SetIssueTypeResponse, SetIssueStatusRequest,
                          SetIssueStatusResponse, SetTextMessagePriorityRequest,
                          SetTextMessagePriorityResponse, SetTextMessageTypeRequest,
                          SetTextMessageTypeResponse, SetMeetingDateTimeDurationRequest,
                          SetMeetingDateTimeDurationResponse, SetTextMessageUserReactionRequest,
                          SetTextMessageUserReactionResponse>();
    // Each request is paired once with the response declared beside it; a request added to the
    // list above without such a line gets no pairing from this function.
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
