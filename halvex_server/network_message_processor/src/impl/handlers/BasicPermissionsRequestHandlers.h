#pragma once

#include "impl/handlers/ServerPropertyRequestHandler.h"

#include "messages/permissions/BasicGlobalPermissionsRequest.h"
#include "messages/permissions/BasicGlobalPermissionsResponse.h"
#include "messages/permissions/BasicPrivateRoomPermissionsRequest.h"
#include "messages/permissions/BasicPrivateRoomPermissionsResponse.h"
#include "messages/permissions/BasicPublicRoomPermissionsRequest.h"
#include "messages/permissions/BasicPublicRoomPermissionsResponse.h"
#include "messages/permissions/SetBasicGlobalPermissionsRequest.h"
#include "messages/permissions/SetBasicGlobalPermissionsResponse.h"
#include "messages/permissions/SetBasicPrivateRoomPermissionsRequest.h"
#include "messages/permissions/SetBasicPrivateRoomPermissionsResponse.h"
#include "messages/permissions/SetBasicPublicRoomPermissionsRequest.h"
#include "messages/permissions/SetBasicPublicRoomPermissionsResponse.h"

// The server-wide layers of the permission model, each stored in the form
// in which it is sent.
namespace network_message_processor_impl {

using BasicGlobalPermissionsRequestHandler
        = ServerPropertyReadRequestHandler<client_server_protocol::BasicGlobalPermissionsRequest,
                                           client_server_protocol::BasicGlobalPermissionsResponse,
                                           &engine::ServerPropertyEngine::basicGlobalPermissions>;
using SetBasicGlobalPermissionsRequestHandler = ServerPropertyWriteRequestHandler<
        client_server_protocol::SetBasicGlobalPermissionsRequest,
        client_server_protocol::SetBasicGlobalPermissionsResponse,
        &engine::ServerPropertyEngine::setBasicGlobalPermissions,
        &client_server_protocol::SetBasicGlobalPermissionsRequest::basicGlobalPermissions>;

using BasicPublicRoomPermissionsRequestHandler = ServerPropertyReadRequestHandler<
        client_server_protocol::BasicPublicRoomPermissionsRequest,
        client_server_protocol::BasicPublicRoomPermissionsResponse,
        &engine::ServerPropertyEngine::basicPublicRoomPermissions>;
using SetBasicPublicRoomPermissionsRequestHandler = ServerPropertyWriteRequestHandler<
        client_server_protocol::SetBasicPublicRoomPermissionsRequest,
        client_server_protocol::SetBasicPublicRoomPermissionsResponse,
        &engine::ServerPropertyEngine::setBasicPublicRoomPermissions,
        &client_server_protocol::SetBasicPublicRoomPermissionsRequest::basicPublicRoomPermissions>;

using BasicPrivateRoomPermissionsRequestHandler = ServerPropertyReadRequestHandler<
        client_server_protocol::BasicPrivateRoomPermissionsRequest,
        client_server_protocol::BasicPrivateRoomPermissionsResponse,
        &engine::ServerPropertyEngine::basicPrivateRoomPermissions>;
using SetBasicPrivateRoomPermissionsRequestHandler = ServerPropertyWriteRequestHandler<
        client_server_protocol::SetBasicPrivateRoomPermissionsRequest,
        client_server_protocol::SetBasicPrivateRoomPermissionsResponse,
        &engine::ServerPropertyEngine::setBasicPrivateRoomPermissions,
        &client_server_protocol::SetBasicPrivateRoomPermissionsRequest::basicPrivateRoomPermissions>;

} // namespace network_message_processor_impl
