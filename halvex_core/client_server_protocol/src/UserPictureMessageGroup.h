/*
 * Gives a registry the picture answers, the picture-setting pair and its change event in one call
 * to add, pairing only the setting request for errors.
 */
#pragma once

#include "SetUserPictureRequest.h"
#include "SetUserPictureResponse.h"
#include "UserPictureChangedEvent.h"
#include "UserPictureResponse.h"
#include "UserPicturesChecksumResponse.h"
#include "UserThumbnailsResponse.h"

namespace client_server_protocol {

// Users' pictures and thumbnails.
template<typename Registry> void addUserPictureMessages(Registry &registry)
{
    // The three responses after SetUserPictureResponse answer requests that addUserMessages adds.
    registry.template add<SetUserPictureRequest, SetUserPictureResponse, UserPictureResponse,
                          UserPicturesChecksumResponse, UserThumbnailsResponse,
                          UserPictureChangedEvent>();
    registry.template addErrorResponse<SetUserPictureRequest, SetUserPictureResponse>();
}

} // namespace client_server_protocol
