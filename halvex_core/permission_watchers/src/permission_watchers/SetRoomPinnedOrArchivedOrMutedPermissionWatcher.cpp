/*
 * Grants changing one's own pinned, archived or muted room flags to any member of an existing
 * room, and re-evaluates the answer when a membership in that room is updated. A missing room or
 * membership is written to the critical log and answered with a denial that carries no reason.
 */
#include "permission_watchers/SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "engine/UserToRoomRelationUpdatedEngineEvent.h"

namespace permission_watchers {

Permission SetRoomPinnedOrArchivedOrMutedPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                                 qint64 roomId)
{
    if (watcher.engine()->roomEngine()->findRoomByRoomId(roomId).isNull()) {
        qCritical() << engine::roomNotFoundText(roomId);
        return Permission::denied();
    }
    const qint64 requesterUserId = watcher.requesterUserId();
    if (watcher.engine()
            ->userToRoomRelationEngine()
            ->findUserToRoomRelationByUserIdAndRoomId(requesterUserId, roomId)
            .isNull()) {
        qCritical() << engine::userToRoomRelationNotFoundText(requesterUserId, roomId);
        return Permission::denied();
    }
    return Permission::granted();
}

void SetRoomPinnedOrArchivedOrMutedPermissionWatcher::onEngineEvent(
    const engine::EngineEvent &event)
{
    // Only UserToRoomRelationUpdated events are looked at, and this type check is what makes the
    // static_cast below valid.
    if (event.type() != engine::EngineEventType::UserToRoomRelationUpdated)
        return;
    const auto &relationUpdated
        = static_cast<const engine::UserToRoomRelationUpdatedEngineEvent &>(event);
    // The first watcher argument is the room id given to the constructor, so updates in other
    // rooms leave the answer unchanged.
    if (relationUpdated.roomId() == std::get<0>(arguments()))
        updatePermission();
}

} // namespace permission_watchers
