/*
 * Registers the presence, typing and nudge messages in one add call. None of the five classes gets
 * an addErrorResponse pairing.
 */
#pragma once

#include "messages/presence/NudgeEvent.h"
#include "messages/presence/PresenceStatusChangedEvent.h"
#include "messages/presence/PresenceStatusesRequest.h"
#include "messages/presence/PresenceStatusesResponse.h"
#include "messages/presence/TypingStateBroadcast.h"

namespace client_server_protocol {

// Presence, typing and nudges.
template<typename Registry> void addPresenceMessages(Registry &registry)
{
    registry.template add<PresenceStatusesRequest, PresenceStatusesResponse,
                          PresenceStatusChangedEvent, TypingStateBroadcast, NudgeEvent>();
}

} // namespace client_server_protocol
