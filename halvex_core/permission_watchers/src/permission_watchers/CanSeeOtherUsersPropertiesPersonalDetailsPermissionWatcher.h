#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Whether answers about other users may carry their personal details: active
// administrators and holders of canSeeOtherUsersPropertiesPersonalDetails.
class CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher
    : public PermissionWatcherOf<CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher,
                                 PermissionWatcher>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(qint64 requesterUserId,
                                                               engine::Engine *engine,
                                                               QObject *parent)
        : PermissionWatcherOf({}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher);
};

} // namespace permission_watchers
