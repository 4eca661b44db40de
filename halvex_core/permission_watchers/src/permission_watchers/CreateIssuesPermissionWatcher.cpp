/*
 * Refuses issue creation in any discussion before anything is looked up; in the main thread
 * canCreateIssues decides.
 */
#include "permission_watchers/CreateIssuesPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

namespace permission_watchers {

Permission CreateIssuesPermissionWatcher::rule(const PermissionWatcher &watcher, qint64 roomId,
                                               bool isInDiscussion)
{
    if (isInDiscussion)
        return Permission::denied(QStringLiteral("Creating issues in discussion is forbidden"));
    // Denied too for non-members, or when main-thread messaging is denied.
    return Permission::fromState(
        effectiveRoomPermissions(watcher.requesterUserId(), roomId, watcher.engine())
            .canCreateIssues());
}

} // namespace permission_watchers
