#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

#include <QList>

namespace permission_watchers {

// Downloading attachments, their chunks or thumbnails: membership of each
// attachment's room is the only condition. The ids are checked in order and
// the first refusal is the answer.
class DownloadAttachmentPermissionWatcher
    : public PermissionWatcherOf<DownloadAttachmentPermissionWatcher, PermissionWatcher,
                                 QList<qint64>>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    DownloadAttachmentPermissionWatcher(const QList<qint64> &attachmentIds, qint64 requesterUserId,
                                        engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({attachmentIds}, requesterUserId, engine, parent)
    {
    }
    DownloadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId,
                                        engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({QList<qint64> {attachmentId}}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, const QList<qint64> &attachmentIds);
    // The answer for one attachment.
    static Permission determineAttachmentPermission(const PermissionWatcher &watcher,
                                                    qint64 attachmentId);
};

} // namespace permission_watchers
