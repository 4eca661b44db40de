/*
 * Decides whether the requester may open a private room with a target user. A chat with himself is
 * refused first, and then the requester must be active. Administrators pass; others need
 * canCreatePrivateRoom and must have no existing private room with the target.
 */
#include "permission_watchers/CreatePrivateRoomPermissionWatcher.h"

#include "permission_watchers/ActiveRequester.h"
#include "permission_watchers/EffectivePermissions.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission CreatePrivateRoomPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                    qint64 targetUserId)
{
    const qint64 requesterUserId = watcher.requesterUserId();
    if (targetUserId == requesterUserId)
        return Permission::denied(QStringLiteral("Private chat with yourself"));
    // When a denial is set, it is the answer as it stands.
    const auto [requester, denial] = findActiveRequester(watcher);
    if (denial)
        return *denial;
    if (requester.isAdmin())
        return Permission::granted();
    if (effectiveGlobalPermissions(requesterUserId, watcher.engine()).canCreatePrivateRoom()
        != PermissionState::Granted)
        return Permission::denied();
    // A target of -1 names no partner, so there is no pair room to look for.
    if (targetUserId == -1)
        return Permission::granted();
    // One private room per pair of users.
    const Room existing
        = watcher.engine()->roomEngine()->findPrivateRoomByUserIds(requesterUserId, targetUserId);
    // For example, requester 3 and target 8 with a private room already shared are denied.
    return existing.isNull() ? Permission::granted() : Permission::denied();
}

} // namespace permission_watchers
