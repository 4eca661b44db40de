/*
 * Decides whether the requester may delete a room. An active requester is required first, then an
 * existing room. Administrators pass; others must be members, and the room type decides: any
 * member of a private room, only moderators of a public one.
 */
#include "permission_watchers/DeleteRoomPermissionWatcher.h"

#include "permission_watchers/ActiveRequester.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission DeleteRoomPermissionWatcher::rule(const PermissionWatcher &watcher, qint64 roomId)
{
    const qint64 requesterUserId = watcher.requesterUserId();
    const auto [requester, denial] = findActiveRequester(watcher);
    if (denial)
        return *denial;
    const Room room = watcher.engine()->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return Permission::denied(engine::roomNotFoundText(roomId));
    // This comes after the room lookup, so an administrator also gets the not-found text for a
    // missing room.
    if (isActiveAdmin(requester))
        return Permission::granted();
    const UserToRoomRelation membership
        = watcher.engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(
            requesterUserId, roomId);
    if (membership.isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(requesterUserId, roomId));
    // Each known type returns inside the switch.
    switch (room.roomType().value()) {
    case RoomType::Private:
        return Permission::granted();
    case RoomType::Public:
        return membership.properties().isModerator() ? Permission::granted() : Permission::denied();
    }
    // Reached only for a room type with no case above; its name is appended to the text.
    return Permission::denied(QStringLiteral("Unhandled RoomType:") + room.roomType().name());
}

} // namespace permission_watchers
