#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Searching users: active accounts, as long as the server lets users create
// private or public rooms at all (the basic set, not the requester's own).
class SearchUserPermissionWatcher
    : public PermissionWatcherOf<SearchUserPermissionWatcher, PermissionWatcher>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    SearchUserPermissionWatcher(qint64 requesterUserId, engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher);
};

} // namespace permission_watchers
