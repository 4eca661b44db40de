#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// The administrative requests (users, server health and crash reports,
// permissions, server options, test messages, broadcasts, imports): active
// administrators only.
class AdminActionPermissionWatcher
    : public PermissionWatcherOf<AdminActionPermissionWatcher, PermissionWatcher>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    AdminActionPermissionWatcher(qint64 requesterUserId, engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher);
};

} // namespace permission_watchers
