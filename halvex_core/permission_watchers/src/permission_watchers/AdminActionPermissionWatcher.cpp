/*
 * Grants any request to a requester who is an active administrator and denies it otherwise.
 */
#include "permission_watchers/AdminActionPermissionWatcher.h"

namespace permission_watchers {

Permission AdminActionPermissionWatcher::rule(const PermissionWatcher &watcher)
{
    if (watcher.isRequesterActiveAdmin())
        return Permission::granted();
    return Permission::denied(QStringLiteral("Admin rights required"));
}

} // namespace permission_watchers
