#include "permission_watchers/AddUserToPublicRoomsPermissionWatcher.h"

#include "permission_watchers/AddUserToPublicRoomPermissionWatcher.h"

#include <QSet>

namespace permission_watchers {

Permission AddUserToPublicRoomsPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                       qint64 userId, const QList<qint64> &roomIds)
{
    // A room listed again has its answer already; skipping it bounds the work
    // by the rooms that exist, however long the peer's list.
    QSet<qint64> checked;
    for (qint64 roomId : roomIds) {
        if (checked.contains(roomId))
            continue;
        checked.insert(roomId);
        const Permission permission
            = AddUserToPublicRoomPermissionWatcher(userId, roomId, watcher.requesterUserId(),
                                                   watcher.engine(), nullptr)
                  .permission();
        if (!permission.isGranted())
            return permission;
    }
    return Permission::granted();
}

} // namespace permission_watchers
