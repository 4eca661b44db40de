/*
 * Gives a registry the administration requests and responses in one call to add, and pairs only
 * the crash-report deletion with its response for errors.
 */
#pragma once

#include "DeleteServerCrashReportsRequest.h"
#include "DeleteServerCrashReportsResponse.h"
#include "DirectoryServerOptionsRequest.h"
#include "DirectoryServerOptionsResponse.h"
#include "ForceUserToChangeItsPasswordRequest.h"
#include "ForceUserToChangeItsPasswordResponse.h"
#include "RenewWebApiAccessTokenResponse.h"
#include "SendTestEmailRequest.h"
#include "SendTestEmailResponse.h"
#include "ServerCrashReportsRequest.h"
#include "ServerCrashReportsResponse.h"
#include "SetDirectoryServerOptionsRequest.h"
#include "SetDirectoryServerOptionsResponse.h"

namespace client_server_protocol {

// Administration: directory server options, passwords, crash reports, test
// mail and Web API tokens.
template<typename Registry> void addServerAdministrationMessages(Registry &registry)
{
    // Six request and response pairs, plus RenewWebApiAccessTokenResponse, whose request is added
    // by addSessionMessages.
    registry.template add<DirectoryServerOptionsRequest, DirectoryServerOptionsResponse,
                          SetDirectoryServerOptionsRequest, SetDirectoryServerOptionsResponse,
                          ForceUserToChangeItsPasswordRequest, ForceUserToChangeItsPasswordResponse,
                          ServerCrashReportsRequest, ServerCrashReportsResponse,
                          DeleteServerCrashReportsRequest, DeleteServerCrashReportsResponse,
                          SendTestEmailRequest, SendTestEmailResponse,
                          RenewWebApiAccessTokenResponse>();
    // The other five requests here, from the directory options to the test mail, have no error
    // pairing; DeleteServerCrashReportsResponse appears both in the add list and in this pairing.
    registry.template addErrorResponse<DeleteServerCrashReportsRequest,
                                       DeleteServerCrashReportsResponse>();
}

} // namespace client_server_protocol
