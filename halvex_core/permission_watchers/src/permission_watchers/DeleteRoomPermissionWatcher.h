#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Deleting a room or clearing its history: active administrators always; any
// member of a private room; the moderators of a public room.
class DeleteRoomPermissionWatcher
    : public PermissionWatcherOf<DeleteRoomPermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    DeleteRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, engine::Engine *engine,
                                QObject *parent)
        : PermissionWatcherOf({roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId);
};

} // namespace permission_watchers
