/*
 * Lists the room requests: creating, deleting, renaming and cloning rooms, membership, moderators,
 * per-user flags and room permissions. Two variable templates share the common checks,
 * moderationRule for changes to a public room's settings and permissions and ownRoomSettingRule
 * for the requester's pinned, archived and muted flags, both reading roomId. The other rows name a
 * watcher and the request fields it is given, in the order listed. The three invite requests are
 * listed as unserved, with the allowed rule.
 */
#include "impl/RequestRows.h"
#include "impl/handlers/UsersToRoomsChartRequestHandler.h"
#include "impl/handlers/AddUserToPublicRoomsRequestHandler.h"
#include "impl/handlers/ClonePublicRoomRequestHandler.h"
#include "impl/handlers/RoomSettingRequestHandlers.h"
#include "impl/handlers/SetPersonalRoomPermissionsRequestHandler.h"
#include "impl/handlers/SetSpecificRoomPermissionsRequestHandler.h"

#include "impl/handlers/AddUserToPublicRoomRequestHandler.h"
#include "impl/handlers/CreatePrivateRoomRequestHandler.h"
#include "impl/handlers/CreatePublicRoomRequestHandler.h"
#include "impl/handlers/DeleteRoomRequestHandler.h"
#include "impl/handlers/RemoveUserFromPublicRoomRequestHandler.h"
#include "impl/handlers/RenamePublicRoomRequestHandler.h"
#include "impl/handlers/RoomRelationFlagRequestHandlers.h"
#include "impl/handlers/RoomsByRoomIdsRequestHandler.h"

#include "messages/permissions/SetPersonalRoomPermissionsRequest.h"
#include "messages/permissions/SetSpecificRoomPermissionsRequest.h"
#include "messages/rooms/AddUserToPublicRoomRequest.h"
#include "messages/rooms/AddUserToPublicRoomsRequest.h"
#include "messages/rooms/ClonePublicRoomRequest.h"
#include "messages/rooms/CreatePrivateRoomRequest.h"
#include "messages/rooms/DeleteRoomRequest.h"
#include "messages/rooms/RemoveUserFromPublicRoomRequest.h"
#include "messages/rooms/RenamePublicRoomRequest.h"
#include "messages/rooms/SetAutoAddNewUsersToRoomRequest.h"
#include "messages/rooms/SetCanUsersSelfAddToRoomRequest.h"
#include "messages/rooms/SetCanUsersSelfRemoveFromRoomRequest.h"
#include "messages/rooms/SetPublicRoomModeratorRequest.h"
#include "messages/rooms/SetRoomArchivedRequest.h"
#include "messages/rooms/SetRoomNotificationsMutedRequest.h"
#include "messages/rooms/SetRoomPinnedRequest.h"

#include "permission_watchers/AddUserToPublicRoomPermissionWatcher.h"
#include "permission_watchers/AddUserToPublicRoomsPermissionWatcher.h"
#include "permission_watchers/ClonePublicRoomPermissionWatcher.h"
#include "permission_watchers/CreatePrivateRoomPermissionWatcher.h"
#include "permission_watchers/CreatePublicRoomPermissionWatcher.h"
#include "permission_watchers/DeleteRoomPermissionWatcher.h"
#include "permission_watchers/ModeratePublicRoomPermissionWatcher.h"
#include "permission_watchers/RemoveUserFromPublicRoomPermissionWatcher.h"
#include "permission_watchers/SetPublicRoomModeratorPermissionWatcher.h"
#include "permission_watchers/SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;
using namespace permission_watchers;

namespace {

// Used by renaming and by the five settings for specific, personal, auto-add, self-add and
// self-remove permissions, all read on roomId, so all six need the same moderation right.
template<typename Message>
constexpr PermissionRule moderationRule
        = &watched<ModeratePublicRoomPermissionWatcher, Message, &Message::roomId>;

// Shared by the archived, pinned and notifications-muted requests, each read on roomId.
template<typename Message>
constexpr PermissionRule ownRoomSettingRule
        = &watched<SetRoomPinnedOrArchivedOrMutedPermissionWatcher, Message, &Message::roomId>;

} // namespace

// Returns a new list on each call. The CreatePublicRoom watcher is listed with NetworkMessage and
// no field, so it gets nothing from the request; CreatePrivateRoom is judged on the request's
// userId, not on a room. The moderator watcher receives room, target user and the new flag, so
// granting and revoking are checked with the flag in hand. AddUserToPublicRoom and
// RemoveUserFromPublicRoom pass userId before roomId.
QList<RequestRow> roomRows()
{
    using T = NetworkMessageType;
    return {
        afterLogin<UsersToRoomsChartRequestHandler>(&allowed),
        afterLogin<RoomsByRoomIdsRequestHandler>(&allowed),
        afterLogin<CreatePublicRoomRequestHandler>(
                &watched<CreatePublicRoomPermissionWatcher, NetworkMessage>),
        afterLogin<DeleteRoomRequestHandler>(
                &watched<DeleteRoomPermissionWatcher, DeleteRoomRequest, &DeleteRoomRequest::roomId>),
        afterLogin<RenamePublicRoomRequestHandler>(moderationRule<RenamePublicRoomRequest>),
        afterLogin<CreatePrivateRoomRequestHandler>(
                &watched<CreatePrivateRoomPermissionWatcher, CreatePrivateRoomRequest,
                         &CreatePrivateRoomRequest::userId>),
        afterLogin<SetRoomArchivedRequestHandler>(ownRoomSettingRule<SetRoomArchivedRequest>),
        afterLogin<SetPublicRoomModeratorRequestHandler>(
                &watched<SetPublicRoomModeratorPermissionWatcher, SetPublicRoomModeratorRequest,
                         &SetPublicRoomModeratorRequest::roomId,
                         &SetPublicRoomModeratorRequest::targetUserId,
                         &SetPublicRoomModeratorRequest::isModerator>),
        afterLogin<SetRoomPinnedRequestHandler>(ownRoomSettingRule<SetRoomPinnedRequest>),
        afterLogin<AddUserToPublicRoomRequestHandler>(
                &watched<AddUserToPublicRoomPermissionWatcher, AddUserToPublicRoomRequest,
                         &AddUserToPublicRoomRequest::userId, &AddUserToPublicRoomRequest::roomId>),
        afterLogin<RemoveUserFromPublicRoomRequestHandler>(
                &watched<RemoveUserFromPublicRoomPermissionWatcher, RemoveUserFromPublicRoomRequest,
                         &RemoveUserFromPublicRoomRequest::userId,
                         &RemoveUserFromPublicRoomRequest::roomId>),
        afterLogin<SetRoomNotificationsMutedRequestHandler>(
                ownRoomSettingRule<SetRoomNotificationsMutedRequest>),
        unserved(T::SendInviteRequest, &allowed),
        unserved(T::AcceptInviteRequest, &allowed),
        unserved(T::DeclineInviteRequest, &allowed),
        afterLogin<SetSpecificRoomPermissionsRequestHandler>(
                moderationRule<SetSpecificRoomPermissionsRequest>),
        afterLogin<SetPersonalRoomPermissionsRequestHandler>(
                moderationRule<SetPersonalRoomPermissionsRequest>),
        afterLogin<SetAutoAddNewUsersToRoomRequestHandler>(
                moderationRule<SetAutoAddNewUsersToRoomRequest>),
        afterLogin<SetCanUsersSelfAddToRoomRequestHandler>(
                moderationRule<SetCanUsersSelfAddToRoomRequest>),
        afterLogin<SetCanUsersSelfRemoveFromRoomRequestHandler>(
                moderationRule<SetCanUsersSelfRemoveFromRoomRequest>),
        afterLogin<ClonePublicRoomRequestHandler>(
                &watched<ClonePublicRoomPermissionWatcher, ClonePublicRoomRequest,
                         &ClonePublicRoomRequest::roomIdToBeCloned>),
        afterLogin<AddUserToPublicRoomsRequestHandler>(
                &watched<AddUserToPublicRoomsPermissionWatcher, AddUserToPublicRoomsRequest,
                         &AddUserToPublicRoomsRequest::userId,
                         &AddUserToPublicRoomsRequest::roomIds>),
    };
}

} // namespace network_message_processor_impl
