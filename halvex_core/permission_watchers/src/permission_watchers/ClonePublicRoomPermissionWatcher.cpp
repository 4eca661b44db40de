/*
 * Decides whether the requester may clone a room: it must exist and be public, he must be a member
 * of it, and he must then pass the public-room creation rule.
 */
#include "permission_watchers/ClonePublicRoomPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission ClonePublicRoomPermissionWatcher::rule(const PermissionWatcher &watcher, qint64 roomId)
{
    const Room room = watcher.engine()->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return Permission::denied(engine::roomNotFoundText(roomId));
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("Only Public room can be cloned"));
    const qint64 requesterUserId = watcher.requesterUserId();
    if (watcher.engine()
            ->userToRoomRelationEngine()
            ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId, roomId)
            .isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(requesterUserId, roomId));
    // Delegates to the creation rule with the same watcher, so an unknown or inactive requester is
    // refused with that rule's texts.
    return CreatePublicRoomPermissionWatcher::rule(watcher);
}

} // namespace permission_watchers
