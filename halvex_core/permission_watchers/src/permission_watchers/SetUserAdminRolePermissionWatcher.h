#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Granting (isAdmin true) or revoking another user's admin role: active
// administrators, when the role really changes.
class SetUserAdminRolePermissionWatcher
    : public PermissionWatcherOf<SetUserAdminRolePermissionWatcher, PermissionWatcher, qint64, bool>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    // The requested role follows the requester, unlike the other watchers.
    SetUserAdminRolePermissionWatcher(qint64 targetUserId, qint64 requesterUserId, bool isAdmin,
                                      engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({targetUserId, isAdmin}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 targetUserId, bool isAdmin);
};

} // namespace permission_watchers
