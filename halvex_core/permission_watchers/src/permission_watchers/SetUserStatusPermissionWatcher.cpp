/*
 * Decides whether an active administrator may give another existing user a new status. Two
 * conditions on the target's present status must both hold: it appears in the caller's
 * allowedCurrentUserStatuses, and UserStatus allows a transition from it to the new value.
 */
#include "permission_watchers/SetUserStatusPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission SetUserStatusPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                qint64 targetUserId,
                                                const QList<UserStatus> &allowedCurrentUserStatuses,
                                                const UserStatus &newUserStatus)
{
    // Anyone else gets a denial with no reason, before the target is looked up.
    if (!watcher.isRequesterActiveAdmin())
        return Permission::denied();
    if (targetUserId == watcher.requesterUserId())
        return Permission::denied(QStringLiteral("You can't set user status for yourself."));
    const User target = watcher.engine()->userEngine()->findUserByUserId(targetUserId);
    if (target.isNull())
        return Permission::denied(engine::userNotFoundText(targetUserId));
    const UserStatus status = target.status();
    // An empty allowed list refuses every target.
    if (!allowedCurrentUserStatuses.contains(status))
        return Permission::denied(QStringLiteral("Wrong current UserStatus: ") + status.name());
    // The transition is asked of the present status with the new value; the denial names the
    // user's display name and both status names.
    if (!status.isTransitionAllowed(newUserStatus.value()))
        return Permission::denied(QStringLiteral("Wrong user status transition for user ")
                                  + target.displayName() + QStringLiteral(": from ") + status.name()
                                  + QStringLiteral(" to ") + newUserStatus.name());
    return Permission::granted();
}

} // namespace permission_watchers
