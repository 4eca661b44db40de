/*
 * Decides whether the requester may set a user's password: an active administrator may for any
 * target id, and anyone else only for himself.
 */
#include "permission_watchers/SetUserPasswordPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission SetUserPasswordPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                  qint64 targetUserId)
{
    // This comes first, so an administrator is granted without the target being looked up, even
    // for an id with no user.
    if (watcher.isRequesterActiveAdmin())
        return Permission::granted();
    if (targetUserId != watcher.requesterUserId())
        return Permission::denied();
    const User target = watcher.engine()->userEngine()->findUserByUserId(targetUserId);
    if (target.isNull())
        return Permission::denied();
    // A user told to change his password must be able to, whatever the settings.
    if (target.properties().isUserForcedToChangeItsPassword())
        return Permission::granted();
    // For an ordinary self-change, the user's effective global canChangePassword decides.
    return Permission::fromState(
        effectiveGlobalPermissions(targetUserId, watcher.engine()).canChangePassword());
}

} // namespace permission_watchers
