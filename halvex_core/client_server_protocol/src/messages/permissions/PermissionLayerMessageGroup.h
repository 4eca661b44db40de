/*
 * Registers the messages that set the personal and room-specific permission layers, plus the
 * answers and change events for the basic layers. A single add call registers twelve message
 * classes. After it, one addErrorResponse call per setter request pairs that request with its
 * response type. The requests that ask for the basic layers are registered by
 * addPermissionMessages, while their answers are registered here.
 */
#pragma once

#include "messages/permissions/BasicGlobalPermissionsChangedEvent.h"
#include "messages/permissions/BasicGlobalPermissionsResponse.h"
#include "messages/permissions/BasicPrivateRoomPermissionsChangedEvent.h"
#include "messages/permissions/BasicPrivateRoomPermissionsResponse.h"
#include "messages/permissions/BasicPublicRoomPermissionsChangedEvent.h"
#include "messages/permissions/BasicPublicRoomPermissionsResponse.h"
#include "messages/permissions/SetPersonalGlobalPermissionsRequest.h"
#include "messages/permissions/SetPersonalGlobalPermissionsResponse.h"
#include "messages/permissions/SetPersonalRoomPermissionsRequest.h"
#include "messages/permissions/SetPersonalRoomPermissionsResponse.h"
#include "messages/permissions/SetSpecificRoomPermissionsRequest.h"
#include "messages/permissions/SetSpecificRoomPermissionsResponse.h"

namespace client_server_protocol {

// Setting the per-user and per-room permission layers and reporting the basic
// ones.
template<typename Registry> void addPermissionLayerMessages(Registry &registry)
{
    // The template keyword is needed because add is a member template called on a dependent
    // Registry type.
    registry.template add<SetPersonalRoomPermissionsRequest, SetPersonalRoomPermissionsResponse,
                          SetPersonalGlobalPermissionsRequest, SetPersonalGlobalPermissionsResponse,
                          SetSpecificRoomPermissionsRequest, SetSpecificRoomPermissionsResponse,
                          BasicGlobalPermissionsResponse, BasicPublicRoomPermissionsResponse,
                          BasicPrivateRoomPermissionsResponse, BasicGlobalPermissionsChangedEvent,
                          BasicPublicRoomPermissionsChangedEvent,
                          BasicPrivateRoomPermissionsChangedEvent>();
    // Only the three setter pairs get an error pairing; the basic-layer answers and events are
    // declared without an error entry.
    registry.template addErrorResponse<SetPersonalRoomPermissionsRequest,
                                       SetPersonalRoomPermissionsResponse>();
    registry.template addErrorResponse<SetPersonalGlobalPermissionsRequest,
                                       SetPersonalGlobalPermissionsResponse>();
    registry.template addErrorResponse<SetSpecificRoomPermissionsRequest,
                                       SetSpecificRoomPermissionsResponse>();
}

} // namespace client_server_protocol
