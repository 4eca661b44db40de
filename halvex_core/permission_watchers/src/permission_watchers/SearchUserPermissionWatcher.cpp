#include "permission_watchers/SearchUserPermissionWatcher.h"

#include "permission_watchers/ActiveRequester.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission SearchUserPermissionWatcher::rule(const PermissionWatcher &watcher)
{
    const auto [requester, denial] = findActiveRequester(watcher);
    if (denial)
        return *denial;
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
