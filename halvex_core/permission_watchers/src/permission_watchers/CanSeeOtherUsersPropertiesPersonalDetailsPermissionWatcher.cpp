/*
 * Decides, with no target, whether the requester may see other users' personal details; active
 * administrators pass before any permission lookup.
 */
#include "permission_watchers/CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

namespace permission_watchers {

Permission
CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::rule(const PermissionWatcher &watcher)
{
    if (watcher.isRequesterActiveAdmin())
        return Permission::granted();
    // An unknown requester resolves to all-denied global permissions, so he gets the Denied state.
    return Permission::fromState(
        effectiveGlobalPermissions(watcher.requesterUserId(), watcher.engine())
            .canSeeOtherUsersPropertiesPersonalDetails());
}

} // namespace permission_watchers
