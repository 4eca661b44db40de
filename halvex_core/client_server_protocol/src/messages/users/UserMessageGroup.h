/*
 * Registers the account requests and some of their responses through a template over the registry
 * type, which its .cpp instantiates for MessageRegistry. Several requests listed here have their
 * responses registered elsewhere: CreateUser, SetUserName and SetUserPassword in
 * addUserAndRoomMessages, and the picture, checksum and thumbnail requests in
 * addUserPictureMessages. Only the profile-fields, admin-role and status requests get an
 * addErrorResponse pairing; ImportUsers and IsUserNameAvailable, whose responses are also
 * registered here, get none.
 */
#pragma once

#include "messages/users/CreateUserRequest.h"
#include "messages/users/ImportUsersRequest.h"
#include "messages/users/ImportUsersResponse.h"
#include "messages/users/IsUserNameAvailableRequest.h"
#include "messages/users/IsUserNameAvailableResponse.h"
#include "messages/users/SetUserAdminRoleRequest.h"
#include "messages/users/SetUserAdminRoleResponse.h"
#include "messages/users/SetUserNameRequest.h"
#include "messages/users/SetUserPasswordRequest.h"
#include "messages/users/SetUserProfileFieldsRequest.h"
#include "messages/users/SetUserProfileFieldsResponse.h"
#include "messages/users/SetUserStatusRequest.h"
#include "messages/users/SetUserStatusResponse.h"
#include "messages/users/UserPictureRequest.h"
#include "messages/users/UserPicturesChecksumRequest.h"
#include "messages/users/UserThumbnailsRequest.h"
#include "messages/users/UsersByUserIdsRequest.h"

namespace client_server_protocol {

// Reading, creating, changing and importing user accounts, their pictures
// and thumbnails.
template<typename Registry> void addUserMessages(Registry &registry)
{
    registry.template add<UserPicturesChecksumRequest, UserPictureRequest, CreateUserRequest,
                          UsersByUserIdsRequest, SetUserNameRequest, SetUserPasswordRequest,
                          SetUserProfileFieldsRequest, SetUserProfileFieldsResponse,
                          SetUserAdminRoleRequest, SetUserAdminRoleResponse, SetUserStatusRequest,
                          SetUserStatusResponse, UserThumbnailsRequest, IsUserNameAvailableRequest,
                          IsUserNameAvailableResponse, ImportUsersRequest, ImportUsersResponse>();
    // Each call ties a request to its fieldless response, which is registered in this same group.
    registry.template addErrorResponse<SetUserProfileFieldsRequest, SetUserProfileFieldsResponse>();
    registry.template addErrorResponse<SetUserAdminRoleRequest, SetUserAdminRoleResponse>();
    registry.template addErrorResponse<SetUserStatusRequest, SetUserStatusResponse>();
}

} // namespace client_server_protocol
