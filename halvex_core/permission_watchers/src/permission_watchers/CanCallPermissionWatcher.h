#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Starting a call in a room: the requester needs canIntercomListen and
// canIntercomTalk there, and in a private room every other member too.
class CanCallPermissionWatcher
    : public PermissionWatcherOf<CanCallPermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CanCallPermissionWatcher(qint64 roomId, qint64 requesterUserId, engine::Engine *engine,
                             QObject *parent)
        : PermissionWatcherOf({roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId);
};

} // namespace permission_watchers
