/*
 * Gives a registry the room types in one call to add, then pairs eleven of the seventeen requests
 * there with their responses through addErrorResponse. Besides cloning and the three settings,
 * RoomsByRoomIdsRequest and UsersToRoomsChartRequest also go unpaired.
 */
#pragma once

#include "AddUserToPublicRoomRequest.h"
#include "AddUserToPublicRoomsRequest.h"
#include "AddUserToPublicRoomsResponse.h"
#include "ClonePublicRoomRequest.h"
#include "ClonePublicRoomResponse.h"
#include "CreatePrivateRoomRequest.h"
#include "CreatePrivateRoomResponse.h"
#include "CreatePublicRoomRequest.h"
#include "CreatePublicRoomResponse.h"
#include "DeleteRoomRequest.h"
#include "RemoveUserFromPublicRoomRequest.h"
#include "RenamePublicRoomRequest.h"
#include "RoomsByRoomIdsRequest.h"
#include "SetAutoAddNewUsersToRoomRequest.h"
#include "SetCanUsersSelfAddToRoomRequest.h"
#include "SetCanUsersSelfRemoveFromRoomRequest.h"
#include "SetPublicRoomModeratorRequest.h"
#include "SetRoomArchivedRequest.h"
#include "SetRoomNotificationsMutedRequest.h"
#include "SetRoomPinnedRequest.h"
#include "UsersToRoomsChartRequest.h"

namespace client_server_protocol {

// Creating, changing and fetching rooms and their members. The answers to
// room creation, to the rooms by id and to the chart are registered with the
// other answers about users and rooms. Cloning and the three room settings are refused by their handlers
// alone, so they have no typed error answer.
template<typename Registry> void addRoomMessages(Registry &registry)
{
    // Seventeen requests and thirteen responses, each response following its request. The four
    // requests without a response here, the two creations, the rooms by id and the chart, get
    // their answers from addUserAndRoomMessages.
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
    // These two pairings name CreatePublicRoomResponse and CreatePrivateRoomResponse, which this
    // file's add list leaves out, so their headers are included here as well.
    registry.template addErrorResponse<CreatePublicRoomRequest, CreatePublicRoomResponse>();
    registry.template addErrorResponse<CreatePrivateRoomRequest, CreatePrivateRoomResponse>();
    registry.template addErrorResponse<DeleteRoomRequest, DeleteRoomResponse>();
    registry.template addErrorResponse<RenamePublicRoomRequest, RenamePublicRoomResponse>();
    // Adding one user and adding a user to several rooms each get their own pairing, as does
    // removal.
    registry.template addErrorResponse<AddUserToPublicRoomRequest, AddUserToPublicRoomResponse>();
    registry.template addErrorResponse<RemoveUserFromPublicRoomRequest,
                                       RemoveUserFromPublicRoomResponse>();
    registry.template addErrorResponse<AddUserToPublicRoomsRequest, AddUserToPublicRoomsResponse>();
    registry
        .template addErrorResponse<SetPublicRoomModeratorRequest, SetPublicRoomModeratorResponse>();
    // Archiving, pinning and muting are paired. SetAutoAddNewUsersToRoomRequest,
    // SetCanUsersSelfAddToRoomRequest and SetCanUsersSelfRemoveFromRoomRequest, listed after them,
    // are the three settings left unpaired.
    registry.template addErrorResponse<SetRoomArchivedRequest, SetRoomArchivedResponse>();
    registry.template addErrorResponse<SetRoomPinnedRequest, SetRoomPinnedResponse>();
    registry.template addErrorResponse<SetRoomNotificationsMutedRequest,
                                       SetRoomNotificationsMutedResponse>();
}

} // namespace client_server_protocol
