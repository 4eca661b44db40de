#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Sending an attachment's data, state or checksum: whoever may attach files
// to own messages, or send files, in the attachment's thread. Ownership is
// not looked at.
class UploadAttachmentPermissionWatcher
    : public PermissionWatcherOf<UploadAttachmentPermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    UploadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId,
                                      engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({attachmentId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 attachmentId);
};

} // namespace permission_watchers
