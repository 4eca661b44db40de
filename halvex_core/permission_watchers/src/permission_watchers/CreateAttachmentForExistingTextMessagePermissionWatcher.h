#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Adding files to an existing message: members who are active administrators
// or moderators of its room, or its owner where he may edit it and attach to
// his own messages in that thread.
class CreateAttachmentForExistingTextMessagePermissionWatcher
    : public PermissionWatcherOf<CreateAttachmentForExistingTextMessagePermissionWatcher,
                                 PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CreateAttachmentForExistingTextMessagePermissionWatcher(qint64 textMessageId,
                                                            qint64 requesterUserId,
                                                            engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({textMessageId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 textMessageId);
};

} // namespace permission_watchers
