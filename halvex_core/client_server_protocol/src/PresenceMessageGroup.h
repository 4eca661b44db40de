/*
 * Gives a registry the five presence, typing and nudge types in one call to add, with no request
 * paired to an error response.
 */
#pragma once

#include "NudgeEvent.h"
#include "PresenceStatusChangedEvent.h"
#include "PresenceStatusesRequest.h"
#include "PresenceStatusesResponse.h"
#include "TypingStateBroadcast.h"

namespace client_server_protocol {

// Presence, typing and nudges.
template<typename Registry> void addPresenceMessages(Registry &registry)
{
    registry.template add<PresenceStatusesRequest, PresenceStatusesResponse,
                          PresenceStatusChangedEvent, TypingStateBroadcast, NudgeEvent>();
}

} // namespace client_server_protocol
