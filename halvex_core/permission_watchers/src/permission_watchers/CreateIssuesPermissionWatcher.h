#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Making a message an issue: only in the main thread, with canCreateIssues.
class CreateIssuesPermissionWatcher
    : public PermissionWatcherOf<CreateIssuesPermissionWatcher, PermissionWatcher, qint64, bool>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CreateIssuesPermissionWatcher(qint64 roomId, bool isInDiscussion, qint64 requesterUserId,
                                  engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({roomId, isInDiscussion}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId, bool isInDiscussion);
};

} // namespace permission_watchers
