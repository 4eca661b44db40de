/*
 * Binds the generic relation-flag handler to four request types, each pairing a request getter
 * with a relation-property setter. Each alias is a complete handler type whose handle() takes the
 * room id and the value from the request. Pinning, archiving and muting take the member from
 * requesterOf, so they change only the requester's own relation to the room. The moderator request
 * takes targetUserOf instead, so it changes the relation of the user the request names.
 */
#pragma once

#include "impl/handlers/RoomRelationFlagRequestHandler.h"

#include "messages/rooms/SetPublicRoomModeratorRequest.h"
#include "messages/rooms/SetPublicRoomModeratorResponse.h"
#include "messages/rooms/SetRoomArchivedRequest.h"
#include "messages/rooms/SetRoomArchivedResponse.h"
#include "messages/rooms/SetRoomNotificationsMutedRequest.h"
#include "messages/rooms/SetRoomNotificationsMutedResponse.h"
#include "messages/rooms/SetRoomPinnedRequest.h"
#include "messages/rooms/SetRoomPinnedResponse.h"

namespace network_message_processor_impl {

namespace room_relation_flags {

// Matches the memberOf signature the template expects but ignores the requester's id. The
// moderator flag therefore lands on the request's target user, not on whoever sent the request.
inline qint64 targetUserOf(const client_server_protocol::SetPublicRoomModeratorRequest &request, qint64)
{
    return request.targetUserId();
}

using Properties = persistent_data_entities::UserToRoomRelationProperties;

} // namespace room_relation_flags

// Each member pins, archives and mutes a room for himself.
using SetRoomPinnedRequestHandler = RoomRelationFlagRequestHandler<
        client_server_protocol::SetRoomPinnedRequest, client_server_protocol::SetRoomPinnedResponse,
        &requesterOf<client_server_protocol::SetRoomPinnedRequest>,
        &client_server_protocol::SetRoomPinnedRequest::isRoomPinned,
        &room_relation_flags::Properties::setPinned>;

using SetRoomArchivedRequestHandler = RoomRelationFlagRequestHandler<
        client_server_protocol::SetRoomArchivedRequest, client_server_protocol::SetRoomArchivedResponse,
        &requesterOf<client_server_protocol::SetRoomArchivedRequest>,
        &client_server_protocol::SetRoomArchivedRequest::isRoomArchived,
        &room_relation_flags::Properties::setArchived>;

using SetRoomNotificationsMutedRequestHandler = RoomRelationFlagRequestHandler<
        client_server_protocol::SetRoomNotificationsMutedRequest,
        client_server_protocol::SetRoomNotificationsMutedResponse,
        &requesterOf<client_server_protocol::SetRoomNotificationsMutedRequest>,
        &client_server_protocol::SetRoomNotificationsMutedRequest::isRoomNotificationsMuted,
        &room_relation_flags::Properties::setNotificationsMuted>;

// A moderator makes another member a moderator, or no longer one.
using SetPublicRoomModeratorRequestHandler = RoomRelationFlagRequestHandler<
        client_server_protocol::SetPublicRoomModeratorRequest,
        client_server_protocol::SetPublicRoomModeratorResponse, &room_relation_flags::targetUserOf,
        &client_server_protocol::SetPublicRoomModeratorRequest::isModerator,
        &room_relation_flags::Properties::setModerator>;

} // namespace network_message_processor_impl
