/*
 * Registers the requests and responses for accepting and ending a call, together with the
 * incoming, accepted and ended events.
 */
#pragma once

#include "AcceptCallRequest.h"
#include "AcceptCallResponse.h"
#include "CallAcceptedEvent.h"
#include "CallEndedEvent.h"
#include "EndCallRequest.h"
#include "EndCallResponse.h"
#include "IncomingCallEvent.h"

namespace client_server_protocol {

// The signalling of one-to-one calls.
template<typename Registry> void addCallMessages(Registry &registry)
{
    // Two request/response pairs, then the three events.
    registry.template add<EndCallRequest, EndCallResponse, AcceptCallRequest, AcceptCallResponse,
                          IncomingCallEvent, CallAcceptedEvent, CallEndedEvent>();
    // Both requests are paired; the events get no pairing.
    registry.template addErrorResponse<EndCallRequest, EndCallResponse>();
    registry.template addErrorResponse<AcceptCallRequest, AcceptCallResponse>();
}

} // namespace client_server_protocol
