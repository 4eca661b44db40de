#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Joining a public room on one's own: active administrators, or anyone when
// the room allows it.
class CanUserSelfAddToRoomPermissionWatcher
    : public PermissionWatcherOf<CanUserSelfAddToRoomPermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CanUserSelfAddToRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                          engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId);
};

} // namespace permission_watchers
