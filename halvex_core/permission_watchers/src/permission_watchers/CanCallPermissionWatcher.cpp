/*
 * Decides whether the requester may start a call in a room. Each user's right is both intercom
 * permissions granted, as effectiveRoomPermissions computes them for that room.
 */
#include "permission_watchers/CanCallPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

namespace {

// Both must be exactly Granted; any other PermissionState refuses.
bool canListenAndTalk(qint64 userId, qint64 roomId, engine::Engine *engine)
{
    const RoomPermissions permissions = effectiveRoomPermissions(userId, roomId, engine);
    return permissions.canIntercomListen() == PermissionState::Granted
        && permissions.canIntercomTalk() == PermissionState::Granted;
}

} // namespace

Permission CanCallPermissionWatcher::rule(const PermissionWatcher &watcher, qint64 roomId)
{
    engine::Engine *engine = watcher.engine();
    const qint64 requesterUserId = watcher.requesterUserId();
    // The requester's own rights are checked before the room is looked up.
    if (!canListenAndTalk(requesterUserId, roomId, engine))
        return Permission::denied();
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return Permission::denied();
    // In a public room only the caller's own rights count; a private call
    // needs everyone in it able to take part.
    if (room.roomType() == RoomType::Private) {
        for (const UserToRoomRelation &membership :
             engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(roomId)) {
            // The requester is skipped, having been checked above. The first member who lacks a
            // right refuses the call.
            if (membership.userId() != requesterUserId
                && !canListenAndTalk(membership.userId(), roomId, engine))
                return Permission::denied();
        }
    }
    return Permission::granted();
}

} // namespace permission_watchers
