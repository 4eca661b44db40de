/*
 * Gives a registry one call to add with session listing and deletion, the VoIP token and push-key
 * setting pairs, and three session events. It then pairs the three changing requests with their
 * responses for errors.
 */
#pragma once

#include "DeleteUserSessionRequest.h"
#include "DeleteUserSessionResponse.h"
#include "SetPushNotificationEncryptionKeyRequest.h"
#include "SetPushNotificationEncryptionKeyResponse.h"
#include "SetVoIPDeviceTokenRequest.h"
#include "SetVoIPDeviceTokenResponse.h"
#include "UserSessionCreatedEvent.h"
#include "UserSessionDeletedEvent.h"
#include "UserSessionInfoUpdatedEvent.h"
#include "UserSessionInfosRequest.h"
#include "UserSessionInfosResponse.h"

namespace client_server_protocol {

// A user's sessions and the push channels of his devices.
template<typename Registry> void addUserSessionDeviceMessages(Registry &registry)
{
    // Three session events close the list, and none of them has a request of its own.
    registry.template add<
        DeleteUserSessionRequest, DeleteUserSessionResponse, UserSessionInfosRequest,
        UserSessionInfosResponse, SetVoIPDeviceTokenRequest, SetVoIPDeviceTokenResponse,
        SetPushNotificationEncryptionKeyRequest, SetPushNotificationEncryptionKeyResponse,
        UserSessionCreatedEvent, UserSessionInfoUpdatedEvent, UserSessionDeletedEvent>();
    // UserSessionInfosRequest, a read, is the one request here left without an error pairing.
    registry.template addErrorResponse<DeleteUserSessionRequest, DeleteUserSessionResponse>();
    registry.template addErrorResponse<SetVoIPDeviceTokenRequest, SetVoIPDeviceTokenResponse>();
    registry.template addErrorResponse<SetPushNotificationEncryptionKeyRequest,
                                       SetPushNotificationEncryptionKeyResponse>();
}

} // namespace client_server_protocol
