/*
 * Decides whether the requester may send files with a new message: he must be a member of the
 * room, and then canSendFilesIntoRoom for the main thread or a discussion decides.
 */
#include "permission_watchers/CreateAttachmentWithNewTextMessagePermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserToRoomRelationEngine.h"

namespace permission_watchers {

Permission
CreateAttachmentWithNewTextMessagePermissionWatcher::rule(const PermissionWatcher &watcher,
                                                          qint64 roomId, bool isInDiscussion)
{
    const qint64 requesterUserId = watcher.requesterUserId();
    if (watcher.engine()
            ->userToRoomRelationEngine()
            ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId, roomId)
            .isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(requesterUserId, roomId));
    // Also forced to Denied when sending text messages in the same thread is Denied.
    return Permission::fromState(effectiveRoomPermissions(requesterUserId, roomId, watcher.engine())
                                     .canSendFilesIntoRoom(isInDiscussion));
}

} // namespace permission_watchers
