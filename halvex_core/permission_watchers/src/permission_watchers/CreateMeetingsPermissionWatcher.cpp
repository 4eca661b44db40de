/*
 * Refuses meeting creation in any discussion before anything is looked up; in the main thread
 * canCreateMeetings decides.
 */
#include "permission_watchers/CreateMeetingsPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

namespace permission_watchers {

Permission CreateMeetingsPermissionWatcher::rule(const PermissionWatcher &watcher, qint64 roomId,
                                                 bool isInDiscussion)
{
    if (isInDiscussion)
        return Permission::denied(QStringLiteral("Creating meetings in discussion is forbidden"));
    // Active administrators who are members get all-granted; otherwise it is denied whenever
    // main-thread messaging is.
    return Permission::fromState(
        effectiveRoomPermissions(watcher.requesterUserId(), roomId, watcher.engine())
            .canCreateMeetings());
}

} // namespace permission_watchers
