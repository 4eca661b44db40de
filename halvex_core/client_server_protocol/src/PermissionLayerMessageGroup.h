/*
 * Registers the requests that set personal room, personal global and specific room permissions,
 * along with their responses. It also registers the basic global, public-room and private-room
 * permission responses and an event for each basic kind changing. The three setting requests are
 * paired with their responses.
 */
#pragma once

#include "BasicGlobalPermissionsChangedEvent.h"
#include "BasicGlobalPermissionsResponse.h"
#include "BasicPrivateRoomPermissionsChangedEvent.h"
#include "BasicPrivateRoomPermissionsResponse.h"
#include "BasicPublicRoomPermissionsChangedEvent.h"
#include "BasicPublicRoomPermissionsResponse.h"
#include "SetPersonalGlobalPermissionsRequest.h"
#include "SetPersonalGlobalPermissionsResponse.h"
#include "SetPersonalRoomPermissionsRequest.h"
#include "SetPersonalRoomPermissionsResponse.h"
#include "SetSpecificRoomPermissionsRequest.h"
#include "SetSpecificRoomPermissionsResponse.h"

namespace client_server_protocol {

// Setting the per-user and per-room permission layers and reporting the basic
// ones.
template<typename Registry> void addPermissionLayerMessages(Registry &registry)
{
    // Three setting pairs come first. Next come three basic responses whose requests this group
    // does not add, then their three changed events in the same global, public, private order.
    registry.template add<SetPersonalRoomPermissionsRequest, SetPersonalRoomPermissionsResponse,
                          SetPersonalGlobalPermissionsRequest, SetPersonalGlobalPermissionsResponse,
                          SetSpecificRoomPermissionsRequest, SetSpecificRoomPermissionsResponse,
                          BasicGlobalPermissionsResponse, BasicPublicRoomPermissionsResponse,
                          BasicPrivateRoomPermissionsResponse, BasicGlobalPermissionsChangedEvent,
                          BasicPublicRoomPermissionsChangedEvent,
                          BasicPrivateRoomPermissionsChangedEvent>();
    // One addErrorResponse call per setting request, in add-list order; the basic responses and
    // events get none.
    registry.template addErrorResponse<SetPersonalRoomPermissionsRequest,
                                       SetPersonalRoomPermissionsResponse>();
    registry.template addErrorResponse<SetPersonalGlobalPermissionsRequest,
                                       SetPersonalGlobalPermissionsResponse>();
    registry.template addErrorResponse<SetSpecificRoomPermissionsRequest,
                                       SetSpecificRoomPermissionsResponse>();
}

} // namespace client_server_protocol
