/*
 * Collects the messages about a user's sessions and device push channels into
 * addUserSessionDeviceMessages. It covers session listing and deletion, the VoIP token and push
 * encryption key requests with their responses, and three session events. After adding the types,
 * it pairs three of the requests with their responses through addErrorResponse.
 */
#pragma once

#include "messages/sessions/DeleteUserSessionRequest.h"
#include "messages/sessions/DeleteUserSessionResponse.h"
#include "messages/sessions/SetPushNotificationEncryptionKeyRequest.h"
#include "messages/sessions/SetPushNotificationEncryptionKeyResponse.h"
#include "messages/sessions/SetVoIPDeviceTokenRequest.h"
#include "messages/sessions/SetVoIPDeviceTokenResponse.h"
#include "messages/sessions/UserSessionCreatedEvent.h"
#include "messages/sessions/UserSessionDeletedEvent.h"
#include "messages/sessions/UserSessionInfoUpdatedEvent.h"
#include "messages/sessions/UserSessionInfosRequest.h"
#include "messages/sessions/UserSessionInfosResponse.h"

namespace client_server_protocol {

// A user's sessions and the push channels of his devices.
template<typename Registry> void addUserSessionDeviceMessages(Registry &registry)
{
    // The eleven types, events included, are added in one call; the template keyword is needed
    // because Registry is dependent.
    registry.template add<
        DeleteUserSessionRequest, DeleteUserSessionResponse, UserSessionInfosRequest,
        UserSessionInfosResponse, SetVoIPDeviceTokenRequest, SetVoIPDeviceTokenResponse,
        SetPushNotificationEncryptionKeyRequest, SetPushNotificationEncryptionKeyResponse,
        UserSessionCreatedEvent, UserSessionInfoUpdatedEvent, UserSessionDeletedEvent>();
    // Only these three requests are paired with their responses. UserSessionInfosRequest is added
    // above together with its response, but it gets no addErrorResponse pairing.
    registry.template addErrorResponse<DeleteUserSessionRequest, DeleteUserSessionResponse>();
    registry.template addErrorResponse<SetVoIPDeviceTokenRequest, SetVoIPDeviceTokenResponse>();
    registry.template addErrorResponse<SetPushNotificationEncryptionKeyRequest,
                                       SetPushNotificationEncryptionKeyResponse>();
}

} // namespace client_server_protocol
