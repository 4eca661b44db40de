/*
 * Decides whether the requester may create a public room: he must exist and be active, and then be
 * an administrator or hold canCreatePublicRoom in his effective global permissions.
 */
#include "permission_watchers/CreatePublicRoomPermissionWatcher.h"

#include "permission_watchers/EffectivePermissions.h"

#include "engine/EntityLogTexts.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission CreatePublicRoomPermissionWatcher::rule(const PermissionWatcher &watcher)
{
    const User requester = watcher.requester();
    // An unknown requester gets the not-found text for his own id.
    if (requester.isNull())
        return Permission::denied(engine::userNotFoundText(watcher.requesterUserId()));
    // Spelt with a blank here, unlike the other watchers: clients know both texts.
    if (requester.status() != UserStatus::Active)
        return Permission::denied(QStringLiteral("User status must be active."));
    if (requester.isAdmin())
        return Permission::granted();
    if (effectiveGlobalPermissions(watcher.requesterUserId(), watcher.engine())
            .canCreatePublicRoom()
        == PermissionState::Granted)
        return Permission::granted();
    // A refusal by permission here carries an explanatory text, unlike the bare refusals of
    // several other rules.
    return Permission::denied(QStringLiteral("Denied by permission settings."));
}

} // namespace permission_watchers
