/*
 * Grants reading room content to any member of the room, judged solely by whether a membership
 * exists.
 */
#include "permission_watchers/ReadRoomContentPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserToRoomRelationEngine.h"

namespace permission_watchers {

Permission ReadRoomContentPermissionWatcher::rule(const PermissionWatcher &watcher, qint64 roomId)
{
    const qint64 requesterUserId = watcher.requesterUserId();
    // Room and user existence are not checked separately; only the membership lookup decides.
    if (watcher.engine()
            ->userToRoomRelationEngine()
            ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId, roomId)
            .isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(requesterUserId, roomId));
    return Permission::granted();
}

} // namespace permission_watchers
