#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Changing a public room's name, permissions or self-service settings: its
// moderators and the active administrators among its members.
class ModeratePublicRoomPermissionWatcher
    : public PermissionWatcherOf<ModeratePublicRoomPermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    ModeratePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                        engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId);
};

} // namespace permission_watchers
