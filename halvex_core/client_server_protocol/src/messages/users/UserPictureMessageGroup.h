/*
 * Registers the picture and thumbnail messages: the set-picture pair, the responses to the
 * picture, checksum and thumbnail requests that addUserMessages registers, and the picture-changed
 * event. Only SetUserPictureRequest is paired with its response through addErrorResponse.
 */
#pragma once

#include "messages/users/SetUserPictureRequest.h"
#include "messages/users/SetUserPictureResponse.h"
#include "messages/users/UserPictureChangedEvent.h"
#include "messages/users/UserPictureResponse.h"
#include "messages/users/UserPicturesChecksumResponse.h"
#include "messages/users/UserThumbnailsResponse.h"

namespace client_server_protocol {

// Users' pictures and thumbnails.
template<typename Registry> void addUserPictureMessages(Registry &registry)
{
    registry.template add<SetUserPictureRequest, SetUserPictureResponse, UserPictureResponse,
                          UserPicturesChecksumResponse, UserThumbnailsResponse,
                          UserPictureChangedEvent>();
    registry.template addErrorResponse<SetUserPictureRequest, SetUserPictureResponse>();
}

} // namespace client_server_protocol
