/*
 * Decides whether the requester may give or take another user's admin role: only an active
 * administrator may, never for himself, and only for an existing user whose role differs from the
 * requested one.
 */
#include "permission_watchers/SetUserAdminRolePermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission SetUserAdminRolePermissionWatcher::rule(const PermissionWatcher &watcher,
                                                   qint64 targetUserId, bool isAdmin)
{
    // A non-administrator gets a denial with no reason, before the target is looked up.
    if (!watcher.isRequesterActiveAdmin())
        return Permission::denied();
    if (targetUserId == watcher.requesterUserId())
        return Permission::denied(
            QStringLiteral("You can't enable or disable the admin role for yourself."));
    const User target = watcher.engine()->userEngine()->findUserByUserId(targetUserId);
    if (target.isNull())
        return Permission::denied(engine::userNotFoundText(targetUserId));
    // isAdmin is the requested role, so asking for the role the user already has is refused with a
    // text telling which way.
    if (target.isAdmin() == isAdmin)
        return Permission::denied(isAdmin ? QStringLiteral("The user already is admin")
                                          : QStringLiteral("The user already is not admin"));
    return Permission::granted();
}

} // namespace permission_watchers
