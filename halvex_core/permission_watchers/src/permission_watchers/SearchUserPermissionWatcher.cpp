#include "permission_watchers/SearchUserPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/ServerPropertyEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission SearchUserPermissionWatcher::rule(const PermissionWatcher &watcher)
{
    const User requester = watcher.requester();
    if (requester.isNull())
        return Permission::denied(engine::userNotFoundText(watcher.requesterUserId()));
    if (requester.status() != UserStatus::Active)
        return Permission::denied(QStringLiteral("UserStatus must be active."));
    if (requester.isAdmin())
        return Permission::granted();
    // The server-wide setting decides, not the requester's personal one: who
    // may create rooms at all must be able to find the people to put in them.
    const GlobalPermissions basic
        = watcher.engine()->serverPropertyEngine()->basicGlobalPermissions();
    if (basic.canCreatePrivateRoom() != PermissionState::Denied
        || basic.canCreatePublicRoom() != PermissionState::Denied)
        return Permission::granted();
    return Permission::denied(QStringLiteral("Denied in PermissionConfig."));
}

} // namespace permission_watchers
