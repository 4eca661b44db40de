#pragma once

#include "impl/handlers/RoomSettingRequestHandler.h"

#include "messages/rooms/SetAutoAddNewUsersToRoomRequest.h"
#include "messages/rooms/SetAutoAddNewUsersToRoomResponse.h"
#include "messages/rooms/SetCanUsersSelfAddToRoomRequest.h"
#include "messages/rooms/SetCanUsersSelfAddToRoomResponse.h"
#include "messages/rooms/SetCanUsersSelfRemoveFromRoomRequest.h"
#include "messages/rooms/SetCanUsersSelfRemoveFromRoomResponse.h"

// The self-service settings of a public room, switched by its moderators.
namespace network_message_processor_impl {

using SetCanUsersSelfRemoveFromRoomRequestHandler = RoomSettingRequestHandler<
        client_server_protocol::SetCanUsersSelfRemoveFromRoomRequest,
        client_server_protocol::SetCanUsersSelfRemoveFromRoomResponse,
        &client_server_protocol::SetCanUsersSelfRemoveFromRoomRequest::canUsersSelfRemoveFromRoom,
        &persistent_data_entities::RoomProperties::canUserSelfRemoveFromThisRoom,
        &persistent_data_entities::RoomProperties::setCanUserSelfRemoveFromThisRoom>;

using SetCanUsersSelfAddToRoomRequestHandler = RoomSettingRequestHandler<
        client_server_protocol::SetCanUsersSelfAddToRoomRequest,
        client_server_protocol::SetCanUsersSelfAddToRoomResponse,
        &client_server_protocol::SetCanUsersSelfAddToRoomRequest::canUsersSelfAddToRoom,
        &persistent_data_entities::RoomProperties::canUserSelfAddToThisRoom,
        &persistent_data_entities::RoomProperties::setCanUserSelfAddToThisRoom>;

using SetAutoAddNewUsersToRoomRequestHandler = RoomSettingRequestHandler<
        client_server_protocol::SetAutoAddNewUsersToRoomRequest,
        client_server_protocol::SetAutoAddNewUsersToRoomResponse,
        &client_server_protocol::SetAutoAddNewUsersToRoomRequest::autoAddNewUsersToRoom,
        &persistent_data_entities::RoomProperties::autoAddNewUsersToThisRoom,
        &persistent_data_entities::RoomProperties::setAutoAddNewUsersToThisRoom>;

} // namespace network_message_processor_impl
