#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Opening a private chat with the target user, or a private room without a
// named partner when the target is -1. Nobody chats with himself; an active
// account needs canCreatePrivateRoom (administrators need nothing more), and
// a non-administrator may not open a second private room with the same user.
class CreatePrivateRoomPermissionWatcher
    : public PermissionWatcherOf<CreatePrivateRoomPermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CreatePrivateRoomPermissionWatcher(qint64 targetUserId, qint64 requesterUserId,
                                       engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({targetUserId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 targetUserId);
};

} // namespace permission_watchers
