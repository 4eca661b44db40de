/*
 * Registers the requests that read the three basic permission layers and the request and response
 * pairs that replace them. One add call takes nine classes. Then three addErrorResponse calls pair
 * each SetBasic request with its response. The answers to the three read requests are registered
 * by addPermissionLayerMessages.
 */
#pragma once

#include "messages/permissions/BasicGlobalPermissionsRequest.h"
#include "messages/permissions/BasicPrivateRoomPermissionsRequest.h"
#include "messages/permissions/BasicPublicRoomPermissionsRequest.h"
#include "messages/permissions/SetBasicGlobalPermissionsRequest.h"
#include "messages/permissions/SetBasicGlobalPermissionsResponse.h"
#include "messages/permissions/SetBasicPrivateRoomPermissionsRequest.h"
#include "messages/permissions/SetBasicPrivateRoomPermissionsResponse.h"
#include "messages/permissions/SetBasicPublicRoomPermissionsRequest.h"
#include "messages/permissions/SetBasicPublicRoomPermissionsResponse.h"

namespace client_server_protocol {

// Reading and replacing the basic permission layers. The answers to the
// three queries are classes of their own group.
template<typename Registry> void addPermissionMessages(Registry &registry)
{
    // Nine classes: three read requests, then three SetBasic request and response pairs.
    registry
        .template add<BasicGlobalPermissionsRequest, SetBasicGlobalPermissionsRequest,
                      SetBasicGlobalPermissionsResponse, BasicPublicRoomPermissionsRequest,
                      SetBasicPublicRoomPermissionsRequest, SetBasicPublicRoomPermissionsResponse,
                      BasicPrivateRoomPermissionsRequest, SetBasicPrivateRoomPermissionsRequest,
                      SetBasicPrivateRoomPermissionsResponse>();
    // Each replacing request is paired with its own response type for error answers; the read
    // requests get no such pairing.
    registry.template addErrorResponse<SetBasicGlobalPermissionsRequest,
                                       SetBasicGlobalPermissionsResponse>();
    registry.template addErrorResponse<SetBasicPublicRoomPermissionsRequest,
                                       SetBasicPublicRoomPermissionsResponse>();
    registry.template addErrorResponse<SetBasicPrivateRoomPermissionsRequest,
                                       SetBasicPrivateRoomPermissionsResponse>();
}

} // namespace client_server_protocol
