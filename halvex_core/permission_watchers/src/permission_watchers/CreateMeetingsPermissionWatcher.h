#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Making a message a meeting: only in the main thread, with canCreateMeetings.
class CreateMeetingsPermissionWatcher
    : public PermissionWatcherOf<CreateMeetingsPermissionWatcher, PermissionWatcher, qint64, bool>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    CreateMeetingsPermissionWatcher(qint64 roomId, bool isInDiscussion, qint64 requesterUserId,
                                    engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({roomId, isInDiscussion}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId, bool isInDiscussion);
};

} // namespace permission_watchers
