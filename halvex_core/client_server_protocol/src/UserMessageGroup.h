/*
 * Gives a registry the user account requests, with some of their responses, in one call to add. It
 * then pairs three setting requests with their responses for errors.
 */
#pragma once

#include "CreateUserRequest.h"
#include "ImportUsersRequest.h"
#include "ImportUsersResponse.h"
#include "IsUserNameAvailableRequest.h"
#include "IsUserNameAvailableResponse.h"
#include "SetUserAdminRoleRequest.h"
#include "SetUserNameRequest.h"
#include "SetUserPasswordRequest.h"
#include "SetUserProfileFieldsRequest.h"
#include "SetUserStatusRequest.h"
#include "UserPictureRequest.h"
#include "UserPicturesChecksumRequest.h"
#include "UserThumbnailsRequest.h"
#include "UsersByUserIdsRequest.h"

namespace client_server_protocol {

// Reading, creating, changing and importing user accounts, their pictures
// and thumbnails.
template<typename Registry> void addUserMessages(Registry &registry)
{
    // The picture, checksum and thumbnail requests come without responses, as do
    // CreateUserRequest, UsersByUserIdsRequest, SetUserNameRequest and SetUserPasswordRequest.
    // Those answers are added by addUserPictureMessages and addUserAndRoomMessages.
    registry.template add<UserPicturesChecksumRequest, UserPictureRequest, CreateUserRequest,
                          UsersByUserIdsRequest, SetUserNameRequest, SetUserPasswordRequest,
                          SetUserProfileFieldsRequest, SetUserProfileFieldsResponse,
                          SetUserAdminRoleRequest, SetUserAdminRoleResponse, SetUserStatusRequest,
                          SetUserStatusResponse, UserThumbnailsRequest, IsUserNameAvailableRequest,
                          IsUserNameAvailableResponse, ImportUsersRequest, ImportUsersResponse>();
    // IsUserNameAvailableRequest and ImportUsersRequest have responses in the list but no error
    // pairing.
    registry.template addErrorResponse<SetUserProfileFieldsRequest, SetUserProfileFieldsResponse>();
    registry.template addErrorResponse<SetUserAdminRoleRequest, SetUserAdminRoleResponse>();
    registry.template addErrorResponse<SetUserStatusRequest, SetUserStatusResponse>();
}

} // namespace client_server_protocol
