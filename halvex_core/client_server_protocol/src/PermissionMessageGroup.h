/*
 * Gives a registry the message types for reading and setting the basic global, public-room and
 * private-room permissions in one call to add. It then makes three calls to addErrorResponse, one
 * for each Set request.
 */
#pragma once

#include "BasicGlobalPermissionsRequest.h"
#include "BasicPrivateRoomPermissionsRequest.h"
#include "BasicPublicRoomPermissionsRequest.h"
#include "SetBasicGlobalPermissionsRequest.h"
#include "SetBasicPrivateRoomPermissionsRequest.h"
#include "SetBasicPublicRoomPermissionsRequest.h"

namespace client_server_protocol {

// Reading and replacing the basic permission layers. The answers to the
// three queries are classes of their own group.
template<typename Registry> void addPermissionMessages(Registry &registry)
{
    // Nine types, three for each layer: the query, the Set request and the Set response.
    registry
        .template add<BasicGlobalPermissionsRequest, SetBasicGlobalPermissionsRequest,
                      SetBasicGlobalPermissionsResponse, BasicPublicRoomPermissionsRequest,
                      SetBasicPublicRoomPermissionsRequest, SetBasicPublicRoomPermissionsResponse,
                      BasicPrivateRoomPermissionsRequest, SetBasicPrivateRoomPermissionsRequest,
                      SetBasicPrivateRoomPermissionsResponse>();
    // Only the Set requests are paired with a response type for errors; the three queries get no
    // such pairing here.
    registry.template addErrorResponse<SetBasicGlobalPermissionsRequest,
                                       SetBasicGlobalPermissionsResponse>();
    registry.template addErrorResponse<SetBasicPublicRoomPermissionsRequest,
                                       SetBasicPublicRoomPermissionsResponse>();
    registry.template addErrorResponse<SetBasicPrivateRoomPermissionsRequest,
                                       SetBasicPrivateRoomPermissionsResponse>();
}

} // namespace client_server_protocol
