#pragma once

#include "NudgeEvent.h"
#include "PresenceStatusesRequest.h"
#include "TypingStateBroadcast.h"

namespace client_server_protocol {

// Presence, typing and nudges.
template<typename Registry> void addPresenceMessages(Registry &registry)
{
    registry.template add<PresenceStatusesRequest, TypingStateBroadcast, NudgeEvent>();
}

} // namespace client_server_protocol
