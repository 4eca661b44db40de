#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Leaving a public room on one's own: its moderators and active
// administrators, or any member when the room allows it.
class CanUserSelfRemoveFromRoomPermissionWatcher
    : public PermissionWatcherOf<CanUserSelfRemoveFromRoomPermissionWatcher, PermissionWatcher,
                                 qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CanUserSelfRemoveFromRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                               engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId);
};

} // namespace permission_watchers
