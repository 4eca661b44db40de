/*
 * Registers the send, accept and decline invitation requests, each with its response and an event,
 * and pairs all three requests with their responses.
 */
#pragma once

#include "AcceptInviteRequest.h"
#include "AcceptInviteResponse.h"
#include "DeclineInviteRequest.h"
#include "DeclineInviteResponse.h"
#include "InviteAcceptedEvent.h"
#include "InviteDeclinedEvent.h"
#include "InviteReceivedEvent.h"
#include "SendInviteRequest.h"
#include "SendInviteResponse.h"

namespace client_server_protocol {

// Invitations to rooms: decoded, printed and refused, never acted on.
template<typename Registry> void addInvitationMessages(Registry &registry)
{
    // Grouped by step: send, accept, decline.
    registry.template add<SendInviteRequest, SendInviteResponse, InviteReceivedEvent,
                          AcceptInviteRequest, AcceptInviteResponse, InviteAcceptedEvent,
                          DeclineInviteRequest, DeclineInviteResponse, InviteDeclinedEvent>();
    // One addErrorResponse call per request, in the same order as the add list.
    registry.template addErrorResponse<SendInviteRequest, SendInviteResponse>();
    registry.template addErrorResponse<AcceptInviteRequest, AcceptInviteResponse>();
    registry.template addErrorResponse<DeclineInviteRequest, DeclineInviteResponse>();
}

} // namespace client_server_protocol
