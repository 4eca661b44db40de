#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Creating a public room: an active account that is an administrator or holds
// canCreatePublicRoom.
class CreatePublicRoomPermissionWatcher
    : public PermissionWatcherOf<CreatePublicRoomPermissionWatcher, PermissionWatcher>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CreatePublicRoomPermissionWatcher(qint64 requesterUserId, engine::Engine *engine,
                                      QObject *parent)
        : PermissionWatcherOf({}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher);
};

} // namespace permission_watchers
