/*
 * Gathers the room message headers and defines addRoomMessages. It registers thirty room message
 * types with a registry in one add call, then pairs eleven requests with the responses that serve
 * as their typed error answers. The template accepts any registry type that offers add and
 * addErrorResponse, and RoomMessageGroup.cpp instantiates it for MessageRegistry.
 */
#pragma once

#include "messages/rooms/AddUserToPublicRoomRequest.h"
#include "messages/rooms/AddUserToPublicRoomResponse.h"
#include "messages/rooms/AddUserToPublicRoomsRequest.h"
#include "messages/rooms/AddUserToPublicRoomsResponse.h"
#include "messages/rooms/ClonePublicRoomRequest.h"
#include "messages/rooms/ClonePublicRoomResponse.h"
#include "messages/rooms/CreatePrivateRoomRequest.h"
#include "messages/rooms/CreatePrivateRoomResponse.h"
#include "messages/rooms/CreatePublicRoomRequest.h"
#include "messages/rooms/CreatePublicRoomResponse.h"
#include "messages/rooms/DeleteRoomRequest.h"
#include "messages/rooms/DeleteRoomResponse.h"
#include "messages/rooms/RemoveUserFromPublicRoomRequest.h"
#include "messages/rooms/RemoveUserFromPublicRoomResponse.h"
#include "messages/rooms/RenamePublicRoomRequest.h"
#include "messages/rooms/RenamePublicRoomResponse.h"
#include "messages/rooms/RoomsByRoomIdsRequest.h"
#include "messages/rooms/SetAutoAddNewUsersToRoomRequest.h"
#include "messages/rooms/SetAutoAddNewUsersToRoomResponse.h"
#include "messages/rooms/SetCanUsersSelfAddToRoomRequest.h"
#include "messages/rooms/SetCanUsersSelfAddToRoomResponse.h"
#include "messages/rooms/SetCanUsersSelfRemoveFromRoomRequest.h"
#include "messages/rooms/SetCanUsersSelfRemoveFromRoomResponse.h"
#include "messages/rooms/SetPublicRoomModeratorRequest.h"
#include "messages/rooms/SetPublicRoomModeratorResponse.h"
#include "messages/rooms/SetRoomArchivedRequest.h"
#include "messages/rooms/SetRoomArchivedResponse.h"
#include "messages/rooms/SetRoomNotificationsMutedRequest.h"
#include "messages/rooms/SetRoomNotificationsMutedResponse.h"
#include "messages/rooms/SetRoomPinnedRequest.h"
#include "messages/rooms/SetRoomPinnedResponse.h"
#include "messages/rooms/UsersToRoomsChartRequest.h"

namespace client_server_protocol {

// Creating, changing and fetching rooms and their members. The answers to
// room creation, to the rooms by id and to the chart are registered with the
// other answers about users and rooms. Cloning and the three room settings are refused by their handlers
// alone, so they have no typed error answer.
template<typename Registry> void addRoomMessages(Registry &registry)
{
    // Seventeen requests and thirteen responses; the two room creation responses are included in
    // this header only for the pairings below.
    registry.template add<
        CreatePublicRoomRequest, CreatePrivateRoomRequest, DeleteRoomRequest, DeleteRoomResponse,
        RenamePublicRoomRequest, RenamePublicRoomResponse, ClonePublicRoomRequest,
        ClonePublicRoomResponse, AddUserToPublicRoomRequest, AddUserToPublicRoomResponse,
        RemoveUserFromPublicRoomRequest, RemoveUserFromPublicRoomResponse,
        AddUserToPublicRoomsRequest, AddUserToPublicRoomsResponse, SetPublicRoomModeratorRequest,
        SetPublicRoomModeratorResponse, SetRoomArchivedRequest, SetRoomArchivedResponse,
        SetRoomPinnedRequest, SetRoomPinnedResponse, SetRoomNotificationsMutedRequest,
        SetRoomNotificationsMutedResponse, SetAutoAddNewUsersToRoomRequest,
        SetAutoAddNewUsersToRoomResponse, SetCanUsersSelfAddToRoomRequest,
        SetCanUsersSelfAddToRoomResponse, SetCanUsersSelfRemoveFromRoomRequest,
        SetCanUsersSelfRemoveFromRoomResponse, RoomsByRoomIdsRequest, UsersToRoomsChartRequest>();
    // The creation request is paired with its response, even though the add call above does not
    // list that response.
    registry.template addErrorResponse<CreatePublicRoomRequest, CreatePublicRoomResponse>();
    registry.template addErrorResponse<CreatePrivateRoomRequest, CreatePrivateRoomResponse>();
    // Delete and rename pair with the fieldless responses added above, so a refusal of either
    // carries no room data of its own.
    registry.template addErrorResponse<DeleteRoomRequest, DeleteRoomResponse>();
    registry.template addErrorResponse<RenamePublicRoomRequest, RenamePublicRoomResponse>();
    // The membership pairings follow: adding a user to one room, removing a user from it, and
    // adding a user to several rooms.
    registry.template addErrorResponse<AddUserToPublicRoomRequest, AddUserToPublicRoomResponse>();
    registry.template addErrorResponse<RemoveUserFromPublicRoomRequest,
                                       RemoveUserFromPublicRoomResponse>();
    // AddUserToPublicRoomsRequest pairs with its own response, separate from the single-room
    // pairing above.
    registry.template addErrorResponse<AddUserToPublicRoomsRequest, AddUserToPublicRoomsResponse>();
    registry
        .template addErrorResponse<SetPublicRoomModeratorRequest, SetPublicRoomModeratorResponse>();
    // Archived, pinned and muted are per-requester flags, read only from three-entry bodies; each
    // request has its own response as its typed error answer.
    registry.template addErrorResponse<SetRoomArchivedRequest, SetRoomArchivedResponse>();
    registry.template addErrorResponse<SetRoomPinnedRequest, SetRoomPinnedResponse>();
    // No pairing follows for RoomsByRoomIdsRequest or UsersToRoomsChartRequest, whose responses
    // derive from ResponseWithoutErrorEntryMessage.
    registry.template addErrorResponse<SetRoomNotificationsMutedRequest,
                                       SetRoomNotificationsMutedResponse>();
}

} // namespace client_server_protocol
