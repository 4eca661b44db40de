#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Setting a user's password: active administrators for anyone; a user for
// himself when forced to change it or holding canChangePassword.
class SetUserPasswordPermissionWatcher
    : public PermissionWatcherOf<SetUserPasswordPermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    SetUserPasswordPermissionWatcher(qint64 targetUserId, qint64 requesterUserId,
                                     engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({targetUserId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 targetUserId);
};

} // namespace permission_watchers
