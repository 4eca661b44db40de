/*
 * Looks up a watcher's requester and says why a check that needs an active user must refuse.
 */
#include "permission_watchers/ActiveRequester.h"

#include "permission_watchers/PermissionWatcher.h"

#include "engine/EntityLogTexts.h"

namespace permission_watchers {

ActiveRequester findActiveRequester(const PermissionWatcher &watcher)
{
    ActiveRequester found {watcher.requester(), std::nullopt};
    // A missing user is reported by id; any status other than Active has its own reason.
    if (found.user.isNull())
        found.denial = Permission::denied(engine::userNotFoundText(watcher.requesterUserId()));
    else if (found.user.status() != persistent_data_entities::UserStatus::Active)
        found.denial = Permission::denied(QStringLiteral("UserStatus must be active."));
    return found;
}

} // namespace permission_watchers
