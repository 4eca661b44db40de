/*
 * Decides whether the requester may set or clear another member's moderator flag in a public room.
 * The requester must be a member of the room and either a moderator there or an active
 * administrator. The room must exist and not be private, and the target must be a member whose
 * flag would really change. Clearing is also refused when it would leave the room with no
 * moderator.
 */
#include "permission_watchers/SetPublicRoomModeratorPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission SetPublicRoomModeratorPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                         qint64 roomId, qint64 targetUserId,
                                                         bool isModerator)
{
    engine::UserToRoomRelationEngine *memberships = watcher.engine()->userToRoomRelationEngine();
    const qint64 requesterUserId = watcher.requesterUserId();
    const UserToRoomRelation requesterMembership
        = memberships->findUserToRoomRelationByUserIdAndRoomId(requesterUserId, roomId);
    if (requesterMembership.isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(requesterUserId, roomId));
    // Being an active administrator only stands in for the moderator flag; the membership checked
    // above is still required.
    if (!watcher.isRequesterActiveAdmin() && !requesterMembership.properties().isModerator())
        return Permission::denied(QStringLiteral("Room moderator or Admin privilege required"));
    const Room room = watcher.engine()->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return Permission::denied(engine::roomNotFoundText(roomId));
    if (room.roomType() == RoomType::Private)
        return Permission::denied(QStringLiteral("Cannot set moderator for private room."));
    const UserToRoomRelation targetMembership
        = memberships->findUserToRoomRelationByUserIdAndRoomId(targetUserId, roomId);
    if (targetMembership.isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(targetUserId, roomId));
    const bool isTargetModerator = targetMembership.properties().isModerator();
    // Together with the next check this refuses any request that matches the target's present
    // flag, in either direction.
    if (isTargetModerator && isModerator)
        return Permission::denied(QStringLiteral("The target user is already moderator"));
    if (!isTargetModerator && !isModerator)
        return Permission::denied(QStringLiteral("The target user is already not moderator"));
    if (!isModerator) {
        // Example: with moderators {5, 7}, revoking 7 leaves {5} and is granted, but with
        // moderators {7} the list becomes empty and is refused. removeAll drops every copy of the
        // target id.
        QList<qint64> remaining = memberships->moderatorUserIdsByRoomId(roomId).list();
        remaining.removeAll(targetUserId);
        if (remaining.isEmpty())
            return Permission::denied(
                QStringLiteral("Cannot disable the last moderator in this room."));
    }
    return Permission::granted();
}

} // namespace permission_watchers
