/*
 * Registers the health, crash-simulation, test-push and mail, push and TLS option messages in
 * three steps: one add call for the types that go both ways, then the crash response on its own,
 * then that response's link to its request. The function is a template over the registry type, and
 * the matching .cpp instantiates it for MessageRegistry.
 */
#pragma once

#include "messages/server_administration/PushNotificationOptionsRequest.h"
#include "messages/server_administration/PushNotificationOptionsResponse.h"
#include "messages/server_administration/ServerHealthRequest.h"
#include "messages/server_administration/ServerHealthResponse.h"
#include "messages/server_administration/ServerSslOptionsRequest.h"
#include "messages/server_administration/ServerSslOptionsResponse.h"
#include "messages/server_administration/SetPushNotificationOptionsRequest.h"
#include "messages/server_administration/SetPushNotificationOptionsResponse.h"
#include "messages/server_administration/SetServerSslOptionsRequest.h"
#include "messages/server_administration/SetServerSslOptionsResponse.h"
#include "messages/server_administration/SetSmtpServerOptionsRequest.h"
#include "messages/server_administration/SetSmtpServerOptionsResponse.h"
#include "messages/server_administration/SimulateServerCrashRequest.h"
#include "messages/server_administration/SimulateServerCrashResponse.h"
#include "messages/server_administration/SmtpServerOptionsRequest.h"
#include "messages/server_administration/SmtpServerOptionsResponse.h"
#include "messages/server_administration/TestPushNotificationRequest.h"
#include "messages/server_administration/TestPushNotificationResponse.h"

namespace client_server_protocol {

// Server health, a crash on request, test pushes and the mail, push and TLS
// options. SimulateServerCrashResponse is only ever sent, as the answer to a
// refused crash request: copied on its way to the connection, never decoded.
template<typename Registry> void addServerHealthAndOptionsMessages(Registry &registry)
{
    // SimulateServerCrashRequest is listed without its response. The other sixteen types form
    // eight request/response pairs.
    registry.template add<ServerHealthRequest, ServerHealthResponse, SimulateServerCrashRequest,
                          SmtpServerOptionsRequest, SmtpServerOptionsResponse,
                          SetSmtpServerOptionsRequest, SetSmtpServerOptionsResponse,
                          PushNotificationOptionsRequest, PushNotificationOptionsResponse,
                          SetPushNotificationOptionsRequest, SetPushNotificationOptionsResponse,
                          ServerSslOptionsRequest, ServerSslOptionsResponse,
                          SetServerSslOptionsRequest, SetServerSslOptionsResponse,
                          TestPushNotificationRequest, TestPushNotificationResponse>();
    // Kept out of the add list so the crash response has its own registration path, through
    // addCopyOnly.
    registry.template addCopyOnly<SimulateServerCrashResponse>();
    // Pairs the crash request with its response. It runs after addCopyOnly, so the response is
    // already registered when named here.
    registry.template addErrorResponse<SimulateServerCrashRequest, SimulateServerCrashResponse>();
}

} // namespace client_server_protocol
