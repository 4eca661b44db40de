#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Deleting a message: active administrators and the room's moderators, or its
// owner where the room lets him edit or delete his own messages in that thread.
class DeleteTextMessagePermissionWatcher
    : public PermissionWatcherOf<DeleteTextMessagePermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    DeleteTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                       engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({textMessageId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 textMessageId);
};

} // namespace permission_watchers
