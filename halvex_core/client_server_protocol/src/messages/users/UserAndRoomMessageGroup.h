/*
 * Registers user search and a set of responses about users and rooms with a registry that offers
 * add. Apart from SearchUserRequest, every type here is a response; the create-user, set-name and
 * set-password responses answer requests that addUserMessages registers. No addErrorResponse
 * pairing happens in this group.
 */
#pragma once

#include "messages/rooms/CreatePrivateRoomResponse.h"
#include "messages/rooms/CreatePublicRoomResponse.h"
#include "messages/rooms/RoomsByRoomIdsResponse.h"
#include "messages/rooms/UsersToRoomsChartResponse.h"
#include "messages/users/CreateUserResponse.h"
#include "messages/users/SearchUserRequest.h"
#include "messages/users/SearchUserResponse.h"
#include "messages/users/SetUserNameResponse.h"
#include "messages/users/SetUserPasswordResponse.h"
#include "messages/users/UsersByUserIdsResponse.h"

namespace client_server_protocol {

// User search and the answers about users, rooms and the users-to-rooms chart.
template<typename Registry> void addUserAndRoomMessages(Registry &registry)
{
    // A single call covers all ten types.
    registry.template add<SearchUserRequest, SearchUserResponse, RoomsByRoomIdsResponse,
                          CreateUserResponse, SetUserNameResponse, SetUserPasswordResponse,
                          CreatePrivateRoomResponse, CreatePublicRoomResponse,
                          UsersByUserIdsResponse, UsersToRoomsChartResponse>();
}

} // namespace client_server_protocol
