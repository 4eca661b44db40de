#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Making a user a member of a public room: whoever may moderate the room, or
// may add himself to it, may add any existing user who is not yet a member.
class AddUserToPublicRoomPermissionWatcher
    : public PermissionWatcherOf<AddUserToPublicRoomPermissionWatcher, PermissionWatcher, qint64,
                                 qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    AddUserToPublicRoomPermissionWatcher(qint64 userId, qint64 roomId, qint64 requesterUserId,
                                         engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({userId, roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 userId, qint64 roomId);
};

} // namespace permission_watchers
