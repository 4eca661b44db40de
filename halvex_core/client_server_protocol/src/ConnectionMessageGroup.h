/*
 * Registers the handshake, ping, connection-setup and ping-report requests, the responses to the
 * first three, and the server-error, data-sync and UDP-key events. The handshake, ping and
 * init-connection requests are paired with their responses; the two ping-report requests are not.
 */
#pragma once

#include "DataSyncRequiredEvent.h"
#include "HandshakeRequest.h"
#include "HandshakeResponse.h"
#include "InitConnectionRequest.h"
#include "InitConnectionResponse.h"
#include "PingRequest.h"
#include "PingResponse.h"
#include "PingScoresRequest.h"
#include "PingTimesRequest.h"
#include "ServerErrorEvent.h"
#include "UdpCryptKeyChangedEvent.h"

namespace client_server_protocol {

// The messages that serve the connection itself.
template<typename Registry>
void addConnectionMessages(Registry &registry)
{
    // PingScoresResponse and PingTimesResponse are added by addIntercomMessages, not here.
    registry.template add<HandshakeRequest, HandshakeResponse, PingRequest, PingResponse, InitConnectionRequest,
                          InitConnectionResponse, PingScoresRequest, PingTimesRequest,
                          ServerErrorEvent, DataSyncRequiredEvent, UdpCryptKeyChangedEvent>();
    registry.template addErrorResponse<HandshakeRequest, HandshakeResponse>();
    registry.template addErrorResponse<PingRequest, PingResponse>();
    registry.template addErrorResponse<InitConnectionRequest, InitConnectionResponse>();
}

} // namespace client_server_protocol
