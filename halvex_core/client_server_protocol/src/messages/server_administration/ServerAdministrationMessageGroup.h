/*
 * Collects the administration messages into one registration call that is generic over the
 * registry type and instantiated for MessageRegistry in the matching .cpp. It first registers
 * every type with add, then separately pairs the crash-report deletion request with its response
 * through addErrorResponse.
 */
#pragma once

#include "messages/server_administration/DeleteServerCrashReportsRequest.h"
#include "messages/server_administration/DeleteServerCrashReportsResponse.h"
#include "messages/server_administration/DirectoryServerOptionsRequest.h"
#include "messages/server_administration/DirectoryServerOptionsResponse.h"
#include "messages/server_administration/ForceUserToChangeItsPasswordRequest.h"
#include "messages/server_administration/ForceUserToChangeItsPasswordResponse.h"
#include "messages/server_administration/SendTestEmailRequest.h"
#include "messages/server_administration/SendTestEmailResponse.h"
#include "messages/server_administration/ServerCrashReportsRequest.h"
#include "messages/server_administration/ServerCrashReportsResponse.h"
#include "messages/server_administration/SetDirectoryServerOptionsRequest.h"
#include "messages/server_administration/SetDirectoryServerOptionsResponse.h"
#include "messages/sessions/RenewWebApiAccessTokenResponse.h"

namespace client_server_protocol {

// Administration: directory server options, passwords, crash reports, test
// mail and Web API tokens.
template<typename Registry> void addServerAdministrationMessages(Registry &registry)
{
    // RenewWebApiAccessTokenResponse comes from the sessions folder and is listed without its
    // request; it is the one unpaired type among these thirteen. The other twelve form six
    // request/response pairs.
    registry.template add<DirectoryServerOptionsRequest, DirectoryServerOptionsResponse,
                          SetDirectoryServerOptionsRequest, SetDirectoryServerOptionsResponse,
                          ForceUserToChangeItsPasswordRequest, ForceUserToChangeItsPasswordResponse,
                          ServerCrashReportsRequest, ServerCrashReportsResponse,
                          DeleteServerCrashReportsRequest, DeleteServerCrashReportsResponse,
                          SendTestEmailRequest, SendTestEmailResponse,
                          RenewWebApiAccessTokenResponse>();
    // Comes after add, so both types are already registered when addErrorResponse pairs the delete
    // request with its response.
    registry.template addErrorResponse<DeleteServerCrashReportsRequest,
                                       DeleteServerCrashReportsResponse>();
}

} // namespace client_server_protocol
