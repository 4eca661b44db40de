#pragma once

#include "permission_watchers/CreatePublicRoomPermissionWatcher.h"

namespace permission_watchers {

// Cloning a public room: a member of the room who may create public rooms.
// Constructed, it is first evaluated by the creation rule, then by its own.
class ClonePublicRoomPermissionWatcher
    : public PermissionWatcherOf<ClonePublicRoomPermissionWatcher,
                                 CreatePublicRoomPermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    ClonePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, engine::Engine *engine,
                                     QObject *parent)
        : PermissionWatcherOf({roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId);
};

} // namespace permission_watchers
