#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Ending a membership in a public room: whoever may moderate the room removes
// anyone, a member may leave where the room lets him; the last moderator
// stays.
class RemoveUserFromPublicRoomPermissionWatcher
    : public PermissionWatcherOf<RemoveUserFromPublicRoomPermissionWatcher, PermissionWatcher,
                                 qint64, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    RemoveUserFromPublicRoomPermissionWatcher(qint64 userId, qint64 roomId, qint64 requesterUserId,
                                              engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({userId, roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 userId, qint64 roomId);
};

} // namespace permission_watchers
