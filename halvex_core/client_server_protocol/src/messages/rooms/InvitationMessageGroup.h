/*
 * Gathers the nine invitation message types and registers them, with their error pairings, into
 * any registry that offers add and addErrorResponse.
 */
#pragma once

#include "messages/rooms/AcceptInviteRequest.h"
#include "messages/rooms/AcceptInviteResponse.h"
#include "messages/rooms/DeclineInviteRequest.h"
#include "messages/rooms/DeclineInviteResponse.h"
#include "messages/rooms/InviteAcceptedEvent.h"
#include "messages/rooms/InviteDeclinedEvent.h"
#include "messages/rooms/InviteReceivedEvent.h"
#include "messages/rooms/SendInviteRequest.h"
#include "messages/rooms/SendInviteResponse.h"

namespace client_server_protocol {

// Invitations to rooms: decoded, printed and refused, never acted on.
template<typename Registry> void addInvitationMessages(Registry &registry)
{
    // One call registers the request, response and event of each of the three invitation actions:
    // send, accept and decline.
    registry.template add<SendInviteRequest, SendInviteResponse, InviteReceivedEvent,
                          AcceptInviteRequest, AcceptInviteResponse, InviteAcceptedEvent,
                          DeclineInviteRequest, DeclineInviteResponse, InviteDeclinedEvent>();
    // Each request is paired with its own response as its typed error answer; the three events get
    // no pairing.
    registry.template addErrorResponse<SendInviteRequest, SendInviteResponse>();
    registry.template addErrorResponse<AcceptInviteRequest, AcceptInviteResponse>();
    registry.template addErrorResponse<DeclineInviteRequest, DeclineInviteResponse>();
}

} // namespace client_server_protocol
