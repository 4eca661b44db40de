#include "permission_watchers/AddUserToPublicRoomsPermissionWatcher.h"

#include "permission_watchers/AddUserToPublicRoomPermissionWatcher.h"

namespace permission_watchers {

Permission AddUserToPublicRoomsPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                       qint64 userId, const QList<qint64> &roomIds)
{
    for (qint64 roomId : roomIds) {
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
