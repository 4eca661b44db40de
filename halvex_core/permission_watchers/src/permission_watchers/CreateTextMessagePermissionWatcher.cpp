/*
 * Decides whether the requester may post a message of a given type: the type-specific creation
 * check runs first, and then canSendTextMessages of the main thread or a discussion decides.
 */
#include "permission_watchers/CreateTextMessagePermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"
#include "permission_watchers/TextMessageTypeCreation.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission CreateTextMessagePermissionWatcher::rule(const PermissionWatcher &watcher, qint64 roomId,
                                                    bool isInDiscussion,
                                                    const TextMessageType &textMessageType)
{
    const Permission typePermission
        = textMessageTypeCreationPermission(watcher, roomId, isInDiscussion, textMessageType);
    // A refusal by the type check is returned with its own reason.
    if (!typePermission.isGranted())
        return typePermission;
    // Non-members get all-denied room permissions and are refused here.
    return Permission::fromState(
        effectiveRoomPermissions(watcher.requesterUserId(), roomId, watcher.engine())
            .canSendTextMessages(isInDiscussion));
}

} // namespace permission_watchers
