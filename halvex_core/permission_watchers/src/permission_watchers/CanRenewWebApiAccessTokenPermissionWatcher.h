#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Renewing a user's Web API access token: active administrators for anyone; a
// user for himself with canRenewWebApiAccessToken.
class CanRenewWebApiAccessTokenPermissionWatcher
    : public PermissionWatcherOf<CanRenewWebApiAccessTokenPermissionWatcher, PermissionWatcher,
                                 qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CanRenewWebApiAccessTokenPermissionWatcher(qint64 targetUserId, qint64 requesterUserId,
                                               engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({targetUserId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 targetUserId);
};

} // namespace permission_watchers
