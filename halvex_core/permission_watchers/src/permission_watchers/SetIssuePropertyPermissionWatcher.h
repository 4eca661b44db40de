#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Changing an issue's assignees, status, type or priority: members who may
// edit the message, and for an issue its owner, its assignees and members
// with canChangePropertiesOfUnrelatedIssues.
class SetIssuePropertyPermissionWatcher
    : public PermissionWatcherOf<SetIssuePropertyPermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    SetIssuePropertyPermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                      engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({textMessageId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 textMessageId);
};

} // namespace permission_watchers
