#pragma once

#include "PushNotificationOptionsRequest.h"
#include "PushNotificationOptionsResponse.h"
#include "ServerHealthRequest.h"
#include "ServerHealthResponse.h"
#include "ServerSslOptionsRequest.h"
#include "ServerSslOptionsResponse.h"
#include "SetPushNotificationOptionsRequest.h"
#include "SetServerSslOptionsRequest.h"
#include "SetSmtpServerOptionsRequest.h"
#include "SimulateServerCrashRequest.h"
#include "SmtpServerOptionsRequest.h"
#include "SmtpServerOptionsResponse.h"
#include "TestPushNotificationRequest.h"

namespace client_server_protocol {

// Server health, a crash on request, test pushes and the mail, push and TLS
// options. SimulateServerCrashResponse is only ever sent, so it is neither
// decoded nor copied; it still answers a refused crash request.
template<typename Registry> void addServerHealthAndOptionsMessages(Registry &registry)
{
    registry.template add<ServerHealthRequest, ServerHealthResponse, SimulateServerCrashRequest,
                          SmtpServerOptionsRequest, SmtpServerOptionsResponse,
                          SetSmtpServerOptionsRequest, SetSmtpServerOptionsResponse,
                          PushNotificationOptionsRequest, PushNotificationOptionsResponse,
                          SetPushNotificationOptionsRequest, SetPushNotificationOptionsResponse,
                          ServerSslOptionsRequest, ServerSslOptionsResponse,
                          SetServerSslOptionsRequest, SetServerSslOptionsResponse,
                          TestPushNotificationRequest, TestPushNotificationResponse>();
    registry.template addErrorResponse<SimulateServerCrashRequest, SimulateServerCrashResponse>();
}

} // namespace client_server_protocol
