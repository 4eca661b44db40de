#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Sending files with a new message into a room's main thread or a discussion:
// members with canSendFilesIntoRoom of that thread.
class CreateAttachmentWithNewTextMessagePermissionWatcher
    : public PermissionWatcherOf<CreateAttachmentWithNewTextMessagePermissionWatcher,
                                 PermissionWatcher, qint64, bool>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CreateAttachmentWithNewTextMessagePermissionWatcher(qint64 roomId, bool isInDiscussion,
                                                        qint64 requesterUserId,
                                                        engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({roomId, isInDiscussion}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId, bool isInDiscussion);
};

} // namespace permission_watchers
