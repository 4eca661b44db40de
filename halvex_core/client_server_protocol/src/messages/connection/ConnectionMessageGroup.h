/*
 * Registers the messages that set up and keep a connection: the handshake, ping, binding to a
 * session, the ping report requests and three server events.
 */
#pragma once

#include "messages/connection/DataSyncRequiredEvent.h"
#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/InitConnectionRequest.h"
#include "messages/connection/InitConnectionResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/connection/PingScoresRequest.h"
#include "messages/connection/PingTimesRequest.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"

namespace client_server_protocol {

// The messages that serve the connection itself.
template<typename Registry>
void addConnectionMessages(Registry &registry)
{
    // PingScoresRequest and PingTimesRequest are registered here, but their responses are
    // registered with the intercom group.
    registry.template add<HandshakeRequest, HandshakeResponse, PingRequest, PingResponse, InitConnectionRequest,
                          InitConnectionResponse, PingScoresRequest, PingTimesRequest,
                          ServerErrorEvent, DataSyncRequiredEvent, UdpCryptKeyChangedEvent>();
    // Only these three request types are paired with error responses; the ping report requests and
    // the events are not.
    registry.template addErrorResponse<HandshakeRequest, HandshakeResponse>();
    registry.template addErrorResponse<PingRequest, PingResponse>();
    registry.template addErrorResponse<InitConnectionRequest, InitConnectionResponse>();
}

} // namespace client_server_protocol
