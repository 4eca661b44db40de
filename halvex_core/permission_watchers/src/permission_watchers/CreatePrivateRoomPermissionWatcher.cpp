#include "permission_watchers/CreatePrivateRoomPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission CreatePrivateRoomPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                    qint64 targetUserId)
{
    const qint64 requesterUserId = watcher.requesterUserId();
    if (targetUserId == requesterUserId)
        return Permission::denied(QStringLiteral("Private chat with yourself"));
    const User requester = watcher.requester();
    if (requester.isNull())
        return Permission::denied(engine::userNotFoundText(requesterUserId));
    if (requester.status() != UserStatus::Active)
        return Permission::denied(QStringLiteral("UserStatus must be active."));
    if (requester.isAdmin())
        return Permission::granted();
    if (effectiveGlobalPermissions(requesterUserId, watcher.engine()).canCreatePrivateRoom()
        != PermissionState::Granted)
        return Permission::denied();
    if (targetUserId == -1)
        return Permission::granted();
    // One private room per pair of users.
    const Room existing
        = watcher.engine()->roomEngine()->findPrivateRoomByUserIds(requesterUserId, targetUserId);
    return existing.isNull() ? Permission::granted() : Permission::denied();
}

} // namespace permission_watchers
