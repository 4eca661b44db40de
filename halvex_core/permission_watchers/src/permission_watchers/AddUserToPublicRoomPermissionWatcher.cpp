/*
 * Decides whether the requester may make an existing user a member of a public room. The rights
 * check uses the moderation and self-add watchers, built as temporaries with no parent. Only after
 * a right is found does it check the target user, the room, the room type and existing membership.
 */
#include "permission_watchers/AddUserToPublicRoomPermissionWatcher.h"

#include "permission_watchers/CanUserSelfAddToRoomPermissionWatcher.h"
#include "permission_watchers/ModeratePublicRoomPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission AddUserToPublicRoomPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                      qint64 userId, qint64 roomId)
{
    engine::Engine *engine = watcher.engine();
    const qint64 requesterUserId = watcher.requesterUserId();
    // Either right lets the requester add anyone; the inner reasons are dropped.
    const bool mayModerate
        = ModeratePublicRoomPermissionWatcher(roomId, requesterUserId, engine, nullptr)
              .permission()
              .isGranted();
    const bool maySelfAdd
        = CanUserSelfAddToRoomPermissionWatcher(roomId, requesterUserId, engine, nullptr)
              .permission()
              .isGranted();
    // Neither right gives a bare denial without a reason.
    if (!mayModerate && !maySelfAdd)
        return Permission::denied();
    if (engine->userEngine()->findUserByUserId(userId).isNull())
        return Permission::denied(QStringLiteral("User is not exists"));
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return Permission::denied(QStringLiteral("Room is not exists"));
    if (room.roomType() != RoomType::Public)
        return Permission::denied(QStringLiteral("RoomType is not Public"));
    // A relation that already exists refuses the add, so a member is never added twice.
    if (!engine->userToRoomRelationEngine()
             ->findUserToRoomRelationByUserIdAndRoomId(userId, roomId)
             .isNull())
        return Permission::denied(QStringLiteral("User is already in Room"));
    return Permission::granted();
}

} // namespace permission_watchers
