#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Moving an attachment into another message: whoever may rename or delete
// it and may add files to the target message. The inner reasons are not
// passed on.
class MoveAttachmentToAnotherTextMessagePermissionWatcher
    : public PermissionWatcherOf<MoveAttachmentToAnotherTextMessagePermissionWatcher,
                                 PermissionWatcher, qint64, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    MoveAttachmentToAnotherTextMessagePermissionWatcher(qint64 attachmentId, qint64 textMessageId,
                                                        qint64 requesterUserId,
                                                        engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({attachmentId, textMessageId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 attachmentId,
                           qint64 textMessageId);
};

} // namespace permission_watchers
