/*
 * Registers the ping-report responses and the messages that read, set and announce users' intercom
 * summaries.
 */
#pragma once

#include "PingScoresResponse.h"
#include "PingTimesResponse.h"
#include "SetUserIntercomSummaryRequest.h"
#include "SetUserIntercomSummaryResponse.h"
#include "UserIntercomSummariesResponse.h"
#include "UserIntercomSummaryUpdatedEvent.h"

namespace client_server_protocol {

// Connection quality reports and the intercom state of users.
template<typename Registry> void addIntercomMessages(Registry &registry)
{
    // The two ping-report responses answer PingTimesRequest and PingScoresRequest, which
    // addConnectionMessages adds.
    registry.template add<PingTimesResponse, PingScoresResponse, UserIntercomSummariesResponse,
                          SetUserIntercomSummaryRequest, SetUserIntercomSummaryResponse,
                          UserIntercomSummaryUpdatedEvent>();
    // Only the set-summary request is paired.
    registry
        .template addErrorResponse<SetUserIntercomSummaryRequest, SetUserIntercomSummaryResponse>();
}

} // namespace client_server_protocol
