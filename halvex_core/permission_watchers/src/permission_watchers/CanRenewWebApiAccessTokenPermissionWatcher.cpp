/*
 * Decides whether the requester may renew a user's Web API access token: active administrators
 * first, then only his own token, by his effective global permission.
 */
#include "permission_watchers/CanRenewWebApiAccessTokenPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

namespace permission_watchers {

Permission CanRenewWebApiAccessTokenPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                            qint64 targetUserId)
{
    if (watcher.isRequesterActiveAdmin())
        return Permission::granted();
    // Past this point the target is the requester himself.
    if (targetUserId != watcher.requesterUserId())
        return Permission::denied();
    // Also Denied whenever canChangePassword is Denied, through the global dependency table.
    return Permission::fromState(
        effectiveGlobalPermissions(targetUserId, watcher.engine()).canRenewWebApiAccessToken());
}

} // namespace permission_watchers
