/*
 * Registers the signalling of one-to-one calls with a registry: the request and response pairs for
 * ending and accepting a call, plus the incoming, accepted and ended events.
 */
#pragma once

#include "messages/calls/AcceptCallRequest.h"
#include "messages/calls/AcceptCallResponse.h"
#include "messages/calls/CallAcceptedEvent.h"
#include "messages/calls/CallEndedEvent.h"
#include "messages/calls/EndCallRequest.h"
#include "messages/calls/EndCallResponse.h"
#include "messages/calls/IncomingCallEvent.h"

namespace client_server_protocol {

// The signalling of one-to-one calls.
template<typename Registry> void addCallMessages(Registry &registry)
{
    registry.template add<EndCallRequest, EndCallResponse, AcceptCallRequest, AcceptCallResponse,
                          IncomingCallEvent, CallAcceptedEvent, CallEndedEvent>();
    // Only the two request types are paired with error responses; the three events get no pairing.
    registry.template addErrorResponse<EndCallRequest, EndCallResponse>();
    registry.template addErrorResponse<AcceptCallRequest, AcceptCallResponse>();
}

} // namespace client_server_protocol
