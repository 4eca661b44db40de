#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Renaming or deleting an attachment: active administrators and the room's
// moderators, or the message's owner where he may attach to and delete from
// his own messages in that thread.
class RenameOrDeleteAttachmentPermissionWatcher
    : public PermissionWatcherOf<RenameOrDeleteAttachmentPermissionWatcher, PermissionWatcher,
                                 qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    RenameOrDeleteAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId,
                                              engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({attachmentId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 attachmentId);
};

} // namespace permission_watchers
