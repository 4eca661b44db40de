/*
 * Decides whether the requester may moderate a room once findActiveRequester raises no denial: a
 * member of an existing public room who is its moderator or an active administrator.
 */
#include "permission_watchers/ModeratePublicRoomPermissionWatcher.h"

#include "permission_watchers/ActiveRequester.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission ModeratePublicRoomPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                     qint64 roomId)
{
    const qint64 requesterUserId = watcher.requesterUserId();
    // A denial from findActiveRequester is returned unchanged, before the room is looked up.
    const auto [requester, denial] = findActiveRequester(watcher);
    if (denial)
        return *denial;
    const Room room = watcher.engine()->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return Permission::denied(engine::roomNotFoundText(roomId));
    // Administrators too moderate only the rooms they belong to.
    const UserToRoomRelation membership
        = watcher.engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(
            requesterUserId, roomId);
    // Membership is checked before the room type, so a non-member of a private room is told of the
    // missing membership, not of the type.
    if (membership.isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(requesterUserId, roomId));
    // The text is the one clients have always been sent for a private room.
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("The meeting room type expected."));
    if (membership.properties().isModerator() || isActiveAdmin(requester))
        return Permission::granted();
    // Reached by plain members of a public room.
    return Permission::denied(QStringLiteral("Moderator or admin rights required"));
}

} // namespace permission_watchers
