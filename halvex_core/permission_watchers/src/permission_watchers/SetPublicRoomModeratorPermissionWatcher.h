#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Granting (isModerator true) or revoking a member's moderator flag in a public
// room: moderators and active administrators who are members, as long as the
// flag really changes and the room keeps a moderator.
class SetPublicRoomModeratorPermissionWatcher
    : public PermissionWatcherOf<SetPublicRoomModeratorPermissionWatcher, PermissionWatcher, qint64,
                                 qint64, bool>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    SetPublicRoomModeratorPermissionWatcher(qint64 roomId, qint64 targetUserId, bool isModerator,
                                            qint64 requesterUserId, engine::Engine *engine,
                                            QObject *parent)
        : PermissionWatcherOf({roomId, targetUserId, isModerator}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId, qint64 targetUserId,
                           bool isModerator);
};

} // namespace permission_watchers
