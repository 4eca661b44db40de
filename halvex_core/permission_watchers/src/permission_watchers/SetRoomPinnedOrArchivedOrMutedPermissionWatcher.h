#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Changing one's own pinned, archived or muted flag of a room: every member.
// A missing room or membership is logged rather than told. Only a membership
// update in this room can change the answer, so no other event re-evaluates.
class SetRoomPinnedOrArchivedOrMutedPermissionWatcher
    : public PermissionWatcherOf<SetRoomPinnedOrArchivedOrMutedPermissionWatcher, PermissionWatcher,
                                 qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    SetRoomPinnedOrArchivedOrMutedPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                    engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId);

    void onEngineEvent(const engine::EngineEvent &event) override;
};

} // namespace permission_watchers
