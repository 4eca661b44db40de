/*
 * Decides whether the requester may end a user's membership in a public room, combining the
 * moderate-room watcher, the membership lookup, a last-moderator guard and, for leaving, the
 * self-removal watcher.
 */
#include "permission_watchers/RemoveUserFromPublicRoomPermissionWatcher.h"

#include "permission_watchers/CanUserSelfRemoveFromRoomPermissionWatcher.h"
#include "permission_watchers/ModeratePublicRoomPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission RemoveUserFromPublicRoomPermissionWatcher::rule(const PermissionWatcher &watcher,
                                                           qint64 userId, qint64 roomId)
{
    engine::Engine *engine = watcher.engine();
    const qint64 requesterUserId = watcher.requesterUserId();
    const bool isLeaving = userId == requesterUserId;
    const bool mayModerate
        = ModeratePublicRoomPermissionWatcher(roomId, requesterUserId, engine, nullptr)
              .permission()
              .isGranted();
    // Someone who cannot moderate may act only on himself; any other target gets a denial without
    // text.
    if (!mayModerate && !isLeaving)
        return Permission::denied();
    engine::UserToRoomRelationEngine *memberships = engine->userToRoomRelationEngine();
    const UserToRoomRelation membership
        = memberships->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    if (membership.isNull())
        return Permission::denied(engine::userToRoomRelationNotFoundText(userId, roomId));
    // Example: with one moderator, removing him counts 1 < 2 and is denied; with two moderators
    // either may go. This holds even for a moderator removing himself.
    if (membership.properties().isModerator()
        && memberships->moderatorUserIdsByRoomId(roomId).size() < 2)
        return Permission::denied(
            QStringLiteral("Removing last Moderator from Public Room is forbidden"));
    // Moderators who leave need the room's consent like everyone else.
    if (isLeaving
        && !CanUserSelfRemoveFromRoomPermissionWatcher(roomId, requesterUserId, engine, nullptr)
                .permission()
                .isGranted())
        return Permission::denied();
    // Reached by a moderator or admin removing someone else, or by a member leaving with the
    // room's consent.
    return Permission::granted();
}

} // namespace permission_watchers
