#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Changing a user's profile fields or picture: the user himself and active
// administrators, unless the account is being deleted.
class UpdateUserProfilePermissionWatcher
    : public PermissionWatcherOf<UpdateUserProfilePermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    UpdateUserProfilePermissionWatcher(qint64 targetUserId, qint64 requesterUserId,
                                       engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({targetUserId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 targetUserId);
};

} // namespace permission_watchers
