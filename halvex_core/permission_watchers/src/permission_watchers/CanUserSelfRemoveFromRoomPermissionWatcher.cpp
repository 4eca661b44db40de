/*
 * Decides whether the requester may leave a room by himself: the room must exist and be public,
 * and then moderators, active administrators or the room's own setting allow it.
 */
#include "permission_watchers/CanUserSelfRemoveFromRoomPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission CanUserSelfRemoveFromRoomPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                            qint64 roomId)
{
    const Room room = watcher.engine()->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return Permission::denied(engine::roomNotFoundText(roomId));
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("Only RoomType::Public is allowed"));
    // Any one of the three conditions grants, and the room setting applies to every requester.
    if (watcher.isRoomModerator(roomId) || watcher.isRequesterActiveAdmin()
        || room.properties().canUserSelfRemoveFromThisRoom())
        return Permission::granted();
    return Permission::denied();
}

} // namespace permission_watchers
