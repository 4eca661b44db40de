/*
 * Gives a registry the user search pair and the answers to user and room requests from other
 * groups, in one call to add and with no error pairing.
 */
#pragma once

#include "CreatePrivateRoomResponse.h"
#include "CreatePublicRoomResponse.h"
#include "CreateUserResponse.h"
#include "RoomsByRoomIdsResponse.h"
#include "SearchUserRequest.h"
#include "SearchUserResponse.h"
#include "SetUserNameResponse.h"
#include "SetUserPasswordResponse.h"
#include "UsersByUserIdsResponse.h"
#include "UsersToRoomsChartResponse.h"

namespace client_server_protocol {

// User search and the answers about users, rooms and the users-to-rooms chart.
template<typename Registry> void addUserAndRoomMessages(Registry &registry)
{
    // The creation responses here are the ones addRoomMessages pairs with its creation requests.
    // The user answers match requests added by addUserMessages.
    registry.template add<SearchUserRequest, SearchUserResponse, RoomsByRoomIdsResponse,
                          CreateUserResponse, SetUserNameResponse, SetUserPasswordResponse,
                          CreatePrivateRoomResponse, CreatePublicRoomResponse,
                          UsersByUserIdsResponse, UsersToRoomsChartResponse>();
}

} // namespace client_server_protocol
