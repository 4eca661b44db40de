/*
 * Registers the intercom state messages together with the connection quality responses and the
 * summaries response, whose headers live under connection and sessions.
 * SetUserIntercomSummaryRequest is the only request type here, so it alone is paired with an error
 * response.
 */
#pragma once

#include "messages/calls/SetUserIntercomSummaryRequest.h"
#include "messages/calls/SetUserIntercomSummaryResponse.h"
#include "messages/calls/UserIntercomSummaryUpdatedEvent.h"
#include "messages/connection/PingScoresResponse.h"
#include "messages/connection/PingTimesResponse.h"
#include "messages/sessions/UserIntercomSummariesResponse.h"

namespace client_server_protocol {

// Connection quality reports and the intercom state of users.
template<typename Registry> void addIntercomMessages(Registry &registry)
{
    registry.template add<PingTimesResponse, PingScoresResponse, UserIntercomSummariesResponse,
                          SetUserIntercomSummaryRequest, SetUserIntercomSummaryResponse,
                          UserIntercomSummaryUpdatedEvent>();
    registry
        .template addErrorResponse<SetUserIntercomSummaryRequest, SetUserIntercomSummaryResponse>();
}

} // namespace client_server_protocol
