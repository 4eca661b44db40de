/*
 * Decides whether the requester may change a user's profile: the target must exist and not be in
 * deletion, and then only the user himself or an active administrator may.
 */
#include "permission_watchers/UpdateUserProfilePermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"

using namespace persistent_data_entities;

namespace permission_watchers {

Permission UpdateUserProfilePermissionWatcher::rule(const PermissionWatcher &watcher,
                                                    qint64 targetUserId)
{
    const User target = watcher.engine()->userEngine()->findUserByUserId(targetUserId);
    if (target.isNull())
        return Permission::denied(engine::userNotFoundText(targetUserId));
    // Checked before who is asking, so not even an administrator may edit an account that is being
    // deleted.
    if (target.status() == UserStatus::DeletionInProgress)
        return Permission::denied(QStringLiteral("User deletion is in progress."));
    if (targetUserId == watcher.requesterUserId() || watcher.isRequesterActiveAdmin())
        return Permission::granted();
    // Any other requester gets a denial with no reason.
    return Permission::denied();
}

} // namespace permission_watchers
